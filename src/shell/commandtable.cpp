/*
 * Holds the single table of menu-bar titles and items, each with a name, a caption, a shortcut
 * text, a check flag and a handler acting on MainWindow. Small factories turn a topic code, a
 * practice title and topic, or a MainWindow member function into a CommandHandler lambda, so the
 * table holds only data and closures. The caption and the table are function-local statics built
 * on first call and returned by reference, so every caller shares one instance for the program's
 * life. MainWindow::createMenus walks the table to build its menus and actions.
 */
#include "commandtable.h"

#include "mainwindow.h"

#include <type_traits>

// The static is built once, with initialisation that the language makes thread-safe, and the
// returned reference stays valid until the program exits.
const QString &mainWindowCaption()
{
    // The runs of spaces inside the text are part of the caption as shown.
    static const QString caption = QStringLiteral(
        "نرم افزار آموزش آزمون زلوار راهنمايي و رانندگي   نسخه 6    ارديبهشت 1389   محصول ولمورا");
    return caption;
}

namespace {
// The six lessons open as topics 101 to 106, the seven sign catalogues as 107 to 113.
CommandHandler training(qint16 topicCode)
{
    // The code is captured by value, so the handler still works after training() returns and is
    // stored in a std::function.
    return [topicCode](MainWindow &main) {
        // The code is passed on unchanged. MainWindow::openTrainingPage reaches the same codes by
        // adding 100, so its topic 7 is code 107 here.
        main.openTrainingTopic(topicCode);
    };
}

// A practice topic: its title after "سؤالات مربوط به " and its questions' noesoal value.
CommandHandler practice(const QString &title, const QString &topic)
{
    // The title and the topic are separate because they can differ from the item. The signs item
    // passes a title shorter than its caption and the topic "Tablo" rather than its own name
    // "Tabloha".
    return [title, topic](MainWindow &main) {
        main.openPracticeTopic(title, topic);
    };
}

Command separator()
{
    // A default Command has an empty name, which createMenus turns into a separator line. Its
    // empty handler is never connected.
    return {};
}

// Result lets a member that returns a value serve as a handler. The returned value is dropped by
// the lambda.
template <typename Class, typename Result> CommandHandler call(Result (Class::*handler)())
{
    // Class may be a base of MainWindow rather than MainWindow itself: &MainWindow::close deduces
    // Class as QWidget. The assertion rejects, at compile time, a member of a class MainWindow
    // does not derive from.
    static_assert(std::is_base_of_v<Class, MainWindow>);
    return [handler](MainWindow &main) {
        (main.*handler)();
    };
}
} // namespace

// Each row is name, caption, shortcut, checked flag and handler. A title row has no handler unless
// its item list is empty, as with exit, which makes it a command on the bar itself. The windows
// title also has no items, but its listsWindows flag makes it a menu that createMenus fills on
// aboutToShow. A shortcut text goes to QKeySequence, and an empty one gives no shortcut. A checked
// item starts checkable and checked, and MainWindow::load later sets the timer, music, read-aloud
// and practice-feedback marks from stored settings.
const QVector<MenuTitle> &commandTable()
{
    // clang-format off
    static const QVector<MenuTitle> table = {
        {{QStringLiteral("mnuAmoozesh"), QStringLiteral("     آموزش       "), QString(), false, {}}, {
            {QStringLiteral("Madarek"), QStringLiteral("مدارك لازم جهت اخذ گواهينامه"), QStringLiteral(""), false, training(101)},
            {QStringLiteral("Khatkeshi"), QStringLiteral("انواع خط كشي در راهها"), QStringLiteral(""), false, training(102)},
            {QStringLiteral("Rangha"), QStringLiteral("مفهوم رنگ ها در علائم عبور و مرور"), QStringLiteral(""), false, training(103)},
            {QStringLiteral("Sheklha"), QStringLiteral("مفهوم شكل ها در علائم عبور م مرور"), QStringLiteral(""), false, training(104)},
            {QStringLiteral("Dast"), QStringLiteral("مفهوم علائم دست توسط پليس"), QStringLiteral(""), false, training(105)},
            {QStringLiteral("Cheragh"), QStringLiteral("چراغ راهنمايي"), QStringLiteral(""), false, training(106)},
        }},
        {{QStringLiteral("mnuTabloha"), QStringLiteral("     تابلوها       "), QString(), false, {}}, {
            {QStringLiteral("Entezami"), QStringLiteral("تابلوهاي بازدارنده يا انتظامي"), QStringLiteral(""), false, training(107)},
            {QStringLiteral("Ekhtari"), QStringLiteral("تابلوهاي هشداردهنده يا اخطاري"), QStringLiteral(""), false, training(108)},
            {QStringLiteral("Akhbari"), QStringLiteral("تابلوهاي آگاهي دهنده يا اخباري"), QStringLiteral(""), false, training(109)},
            {QStringLiteral("Mahalli"), QStringLiteral("تابلوهاي محلي"), QStringLiteral(""), false, training(110)},
            {QStringLiteral("RahnamayeMasir"), QStringLiteral("راهنماي مسير"), QStringLiteral(""), false, training(111)},
            {QStringLiteral("Mokammel"), QStringLiteral("تابلوهاي مكمل"), QStringLiteral(""), false, training(112)},
            {QStringLiteral("Barchasbha"), QStringLiteral("برچسب ها"), QStringLiteral(""), false, training(113)},
        }},
        {{QStringLiteral("mnuSoalat"), QStringLiteral("     سؤالات       "), QString(), false, {}}, {
            {QStringLiteral("Hooshyari"), QStringLiteral("هوشياري"), QStringLiteral("Ctrl+A"), false, practice(QStringLiteral("هوشياري"), QStringLiteral("Hooshyari"))},
            {QStringLiteral("Hedayat"), QStringLiteral("هدايت و كنترل وسيله نقليه"), QStringLiteral("Ctrl+B"), false, practice(QStringLiteral("هدايت و كنترل وسيله نقليه"), QStringLiteral("Hedayat"))},
            {QStringLiteral("Barkhord"), QStringLiteral("برخورد و واكنش"), QStringLiteral("Ctrl+C"), false, practice(QStringLiteral("برخورد و واكنش"), QStringLiteral("Barkhord"))},
            {QStringLiteral("Khatarat"), QStringLiteral("آگاهي از خطرات"), QStringLiteral("Ctrl+D"), false, practice(QStringLiteral("آگاهي از خطرات"), QStringLiteral("Khatarat"))},
            {QStringLiteral("Aberin"), QStringLiteral("عابرين پياده"), QStringLiteral("Ctrl+E"), false, practice(QStringLiteral("عابرين پياده"), QStringLiteral("Aberin"))},
            {QStringLiteral("Rah"), QStringLiteral("مقررات راه و آزادراه"), QStringLiteral("Ctrl+F"), false, practice(QStringLiteral("مقررات راه و آزادراه"), QStringLiteral("Rah"))},
            {QStringLiteral("Tabloha"), QStringLiteral("علائم راهنمايي و رانندگي"), QStringLiteral("Ctrl+G"), false, practice(QStringLiteral("علائم"), QStringLiteral("Tablo"))},
            {QStringLiteral("Tasadofat"), QStringLiteral("تصادفات"), QStringLiteral("Ctrl+H"), false, practice(QStringLiteral("تصادفات"), QStringLiteral("Tasadofat"))},
            {QStringLiteral("Bar"), QStringLiteral("بار و نحوه بارگيري"), QStringLiteral("Ctrl+I"), false, practice(QStringLiteral("بار و نحوه بارگيري"), QStringLiteral("Bar"))},
            {QStringLiteral("mnuHagheTaghaddom"), QStringLiteral("حق تقدم"), QStringLiteral("Ctrl+J"), false, practice(QStringLiteral("حق تقدم"), QStringLiteral("HagheTaghaddom"))},
            separator(),
            {QStringLiteral("mnuMoroorEshtebahat"), QStringLiteral("مرور اشتباهات من"), QStringLiteral(""), false, call(&MainWindow::openMistakeDrill)},
            {QStringLiteral("mnuBazkhordTamrin"), QStringLiteral("نمایش درستی پاسخ در تمرین"), QStringLiteral(""), true, call(&MainWindow::togglePracticeFeedback)},
        }},
        {{QStringLiteral("mnuAzmoon"), QStringLiteral("     آزمون       "), QString(), false, {}}, {
            {QStringLiteral("mnuDoAzmoon"), QStringLiteral("آزمون"), QStringLiteral("F3"), false, call(&MainWindow::startExam)},
            {QStringLiteral("mnuNatayej"), QStringLiteral("مشاهده نتايج آزمونها"), QStringLiteral("F4"), false, call(&MainWindow::showResults)},
            {QStringLiteral("mnuTimer"), QStringLiteral("نمايش تايمر آزمون"), QStringLiteral(""), true, call(&MainWindow::toggleClock)},
            {QStringLiteral("mnuPishraft"), QStringLiteral("پیشرفت من"), QStringLiteral(""), false, call(&MainWindow::showProgress)},
        }},
        {{QStringLiteral("Music"), QStringLiteral("      موزيك       "), QString(), false, {}}, {
            {QStringLiteral("mnuMusic"), QStringLiteral("پخش موزيك"), QStringLiteral("F5"), true, call(&MainWindow::toggleMusic)},
            {QStringLiteral("mnuPause"), QStringLiteral("توقف پخش"), QStringLiteral("F6"), false, call(&MainWindow::pauseMusic)},
            {QStringLiteral("mnuResume"), QStringLiteral("ادامه پخش"), QStringLiteral("F7"), false, call(&MainWindow::resumeMusic)},
        }},
        {{QStringLiteral("mnuRahnama"), QStringLiteral("     راهنما       "), QString(), false, {}}, {
            {QStringLiteral("RahnamayeEstefade"), QStringLiteral("راهنماي استفاده از برنامه"), QStringLiteral(""), false, call(&MainWindow::showUsageGuide)},
            {QStringLiteral("XP"), QStringLiteral("راهنماي تنظيمات زبان فارسي در ويندوز XP"), QStringLiteral(""), false, call(&MainWindow::openXpPage)},
            {QStringLiteral("Seven"), QStringLiteral("راهنماي تنظيمات زبان فارسي در ويندوز Seven"), QStringLiteral(""), false, call(&MainWindow::openSevenPage)},
            // Beside the program's own items: reading aloud, on every move and on request.
            {QStringLiteral("mnuKhandanBaSeda"), QStringLiteral("خواندن با صدا"), QStringLiteral(""), true, call(&MainWindow::toggleReadAloud)},
            {QStringLiteral("mnuBekhan"), QStringLiteral("خواندن همین صفحه"), QStringLiteral("F8"), false, call(&MainWindow::readActiveWindow)},
        }},
        {{QStringLiteral("mnuWindows"), QStringLiteral("     پنجره ها       "), QString(), false, {}}, {}, true},
        {{QStringLiteral("mnuExit"), QStringLiteral("     خروج       "), QString(), false, call(&MainWindow::close)}, {}},
    };
    // clang-format on
    return table;
}
