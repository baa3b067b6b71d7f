/*
 * Gives the texts of school mode as inline functions that return Persian strings. Most texts are
 * fixed; the rest fill %1 from a learner, a count, a path or the server configuration. Numbers and
 * codes are shown in Persian digits through persianNumber and persianDigits. serverProblem picks a
 * message for each server problem kind, and seatServerProblem adds a second line saying that work
 * goes on locally.
 */
#pragma once

#include "records.h"
#include "store/schoolserver.h"

#include <QString>

// The texts of school mode: the learner's choice at start, the server's problems, the status
// line and the instructor's view.
namespace schooltexts {

inline QString runsLocally()
{
    return QStringLiteral(
        "برنامه روی همین رایانه کار می‌کند و نتیجه‌ها همین‌جا نگه داشته می‌شوند "
        "تا "
        "ارسال شوند.");
}

// Why the school's server cannot be used now, for the learner or the instructor.
inline QString serverProblem(const store::server::Problem &problem, const school::ServerConfig &config)
{
    using Kind = store::server::Problem::Kind;
    // Each kind fills in one configuration field: the file for NotConfigured, address() for
    // Unreachable, user for LoginRefused, and the database name for NoDatabase, ForeignSchema and
    // NotPrepared.
    switch (problem.kind) {
    case Kind::None:
        // None gives empty text, so seatServerProblem with None gives only a line break and the
        // local note.
        return {};
    case Kind::NotConfigured:
        return QStringLiteral(
                   "پرونده‌ی تنظیم مدرسه (%1) نام کاربری سرور را "
                   "ندارد.")
            .arg(config.file);
    case Kind::Unreachable:
        return QStringLiteral("سرور نتایج آموزشگاه (%1) در دسترس نیست.").arg(config.address());
    case Kind::LoginRefused:
        return QStringLiteral(
                   "سرور نتایج آموزشگاه ورود کاربر «%1» را نپذیرفت؛ نام کاربری یا گذرواژه‌ی "
                   "آن "
                   "(در پرونده‌ی ‎.pgpass‎) درست نیست.")
            .arg(config.user);
    case Kind::NoDatabase:
        return QStringLiteral(
                   "پایگاه داده‌ی «%1» روی سرور نتایج آموزشگاه نیست.")
            .arg(config.database);
    case Kind::ForeignSchema:
        return QStringLiteral(
                   "پایگاه داده‌ی «%1» روی سرور از آنِ برنامه‌ی دیگری است و نتایج در آن "
                   "نوشته "
                   "نمی‌شود.")
            .arg(config.database);
    case Kind::NewerSchema:
        return QStringLiteral(
            "پایگاه داده‌ی سرور نتایج با نسخه‌ی تازه‌تری از این برنامه ساخته شده "
            "است؛ "
            "برنامه‌ی این رایانه را به‌روز کنید.");
    case Kind::NotPrepared:
        return QStringLiteral(
                   "پایگاه داده‌ی «%1» هنوز برای این برنامه آماده نشده است؛ مربی یک "
                   "بار "
                   "«zelvar --instructor» را با کاربر صاحب پایگاه داده اجرا کند.")
            .arg(config.database);
    case Kind::RowRefused:
    case Kind::Other:
        // RowRefused, Other and any kind outside the switch fall through to the general refusal
        // after it.
        break;
    }
    return QStringLiteral("سرور نتایج آموزشگاه درخواست برنامه را نپذیرفت.");
}

// At a seat's start: the problem, then that nothing is lost.
inline QString seatServerProblem(const store::server::Problem &problem, const school::ServerConfig &config)
{
    // The line break puts the local-work note on a line of its own under the problem.
    return serverProblem(problem, config) + u'\n' + runsLocally();
}

inline QString waitingToBeSent(int exams)
{
    // The count shows in Persian digits; zero still gives a text.
    return QStringLiteral("%1 نتیجه در انتظار ارسال").arg(school::persianNumber(exams));
}
// Rows the server refused for good: kept on this computer, told quietly.
inline QString setAsideByServer(int rows)
{
    // Also in Persian digits, with the same wording for any count.
    return QStringLiteral("%1 مورد را سرور نپذیرفت").arg(school::persianNumber(rows));
}
inline QString setAsideExplained()
{
    return QStringLiteral(
        "سرور آموزشگاه این موارد را نپذیرفت. آن‌ها روی همین رایانه نگه داشته شده‌اند "
        "و ارسال بقیه‌ی نتیجه‌ها ادامه دارد.");
}
inline QString learnerOnStatus(const school::Learner &learner)
{
    // Only the name appears on the status line, not the code.
    return QStringLiteral("هنرجو: %1").arg(learner.name);
}

// The learner's choice at start.
inline QString learnerDialogTitle()
{
    return QStringLiteral("ورود هنرجو");
}
inline QString connectingToServer()
{
    return QStringLiteral("در حال دریافت فهرست هنرجویان از سرور آموزشگاه…");
}
inline QString chooseLearner()
{
    return QStringLiteral("نام خود را از فهرست برگزینید:");
}
inline QString newLearner()
{
    return QStringLiteral("هنرجوی تازه");
}
inline QString learnerName()
{
    return QStringLiteral("نام و نام خانوادگی:");
}
inline QString learnerCode()
{
    return QStringLiteral("کد ملی (ده رقم):");
}
inline QString enter()
{
    return QStringLiteral("ورود");
}
inline QString cancel()
{
    return QStringLiteral("انصراف");
}
inline QString learnerItem(const school::Learner &learner)
{
    // The code is shown in Persian digits; typing it back works because normalisedCode maps those
    // digits to Latin ones.
    return QStringLiteral("%1 (%2)").arg(learner.name, school::persianDigits(learner.code));
}
inline QString noLearnerChosen()
{
    return QStringLiteral("نام خود را از فهرست برگزینید یا نام و کد ملی هنرجوی تازه را بنویسید.");
}
inline QString codeNotValid()
{
    return QStringLiteral("کد ملی باید ده رقم باشد.");
}
inline QString codeTaken(const school::Learner &owner)
{
    // Names the learner who holds the code; takeNewLearner shows it when the code matches but the
    // name does not.
    return QStringLiteral("این کد ملی از آنِ «%1» است؛ اگر خود او هستید نامتان را از فهرست برگزینید.")
        .arg(owner.name);
}
inline QString learnerNotSaved()
{
    return QStringLiteral(
        "پوشه‌ی هنرجو روی این رایانه ساخته نشد؛ شاید پوشه‌ی داده‌ها فقط‌خواندنی "
        "باشد.");
}

// The instructor's view.
inline QString noSchoolConfig()
{
    // The configuration path is written into the text as it stands, not taken from ServerConfig.
    return QStringLiteral(
        "این رایانه به سرور نتایج آموزشگاه وصل نیست: پرونده‌ی "
        "~/.config/zelvar/school.conf پیدا نشد.");
}
inline QString instructorTitle()
{
    return QStringLiteral("پیشرفت هنرجویان");
}
inline QString filterPlaceholder()
{
    return QStringLiteral("جست‌وجوی نام، کد ملی یا رایانه");
}
inline QString onlyReady()
{
    return QStringLiteral("فقط آماده‌ها");
}
inline QString exportCsv()
{
    return QStringLiteral("ذخیره به صورت CSV…");
}
inline QString refresh()
{
    return QStringLiteral("تازه‌سازی");
}
inline QString ready()
{
    return QStringLiteral("آماده");
}
inline QString csvNotSaved(const QString &path)
{
    // The path is shown exactly as given.
    return QStringLiteral("پرونده‌ی %1 نوشته نشد.").arg(path);
}
inline QString progressNotRead()
{
    return QStringLiteral("پیشرفت هنرجویان از سرور خوانده نشد.");
}
inline QStringList instructorColumns()
{
    // Nine headings in the order of InstructorWindow::Column from Name to Ready, so their number
    // equals ColumnCount; a new column needs its heading at the same place here.
    return {QStringLiteral("نام"),
            QStringLiteral("کد ملی"),
            QStringLiteral("رایانه"),
            QStringLiteral("شمار آزمون‌ها"),
            QStringLiteral("آخرین آزمون"),
            QStringLiteral("نتیجه‌ی آخرین آزمون"),
            QStringLiteral("قبولی در پنج آزمون آخر"),
            QStringLiteral("ضعیف‌ترین مبحث‌ها"),
            QStringLiteral("آمادگی")};
}

} // namespace schooltexts
