/*
 * Holds the program's fixed interface text: the main window's caption and the whole menu bar as a
 * table of titles, each with its items' names, captions, shortcut texts and starting check marks.
 * Both are built once, on the first call, into function-local statics and handed out by const
 * reference, so every caller gets the same objects for the rest of the run. The name identifies an
 * entry, and the caption is its displayed text.
 */
#include "menutable.h"

// The caption is built on the first call, once even if two threads call at the same time, by the
// language's rule for local statics. The returned reference stays valid until the program exits.
const QString &mainWindowCaption()
{
    static const QString caption = QStringLiteral("نرم افزار آموزش آزمون زلوار راهنمايي و رانندگي   نسخه 6    ارديبهشت 1389   محصول ولمورا");
    return caption;
}

// Eight titles, in order from the right edge. The first six have submenus of six, seven, ten,
// three, three and three items. The last two have empty item lists, which makes them commands on
// the bar itself. Each name appears once across all titles and items. Only mnuTimer and mnuMusic
// start checked, and the main window's load step then sets both marks from the stored settings.
// Ctrl+A to Ctrl+J cover the ten question topics and F3 to F7 cover the exam, results and three
// music items; the rest have no shortcut. The spaces padding the title captions are kept as
// written.
const QVector<MenuTitle> &menuTable()
{
    // clang-format off
    static const QVector<MenuTitle> table = {
        {QStringLiteral("mnuAmoozesh"), QStringLiteral("     آموزش       "), {
            {QStringLiteral("Madarek"), QStringLiteral("مدارك لازم جهت اخذ گواهينامه"), QStringLiteral(""), false},
            {QStringLiteral("Khatkeshi"), QStringLiteral("انواع خط كشي در راهها"), QStringLiteral(""), false},
            {QStringLiteral("Rangha"), QStringLiteral("مفهوم رنگ ها در علائم عبور و مرور"), QStringLiteral(""), false},
            {QStringLiteral("Sheklha"), QStringLiteral("مفهوم شكل ها در علائم عبور م مرور"), QStringLiteral(""), false},
            {QStringLiteral("Dast"), QStringLiteral("مفهوم علائم دست توسط پليس"), QStringLiteral(""), false},
            {QStringLiteral("Cheragh"), QStringLiteral("چراغ راهنمايي"), QStringLiteral(""), false},
        }},
        {QStringLiteral("mnuTabloha"), QStringLiteral("     تابلوها       "), {
            {QStringLiteral("Entezami"), QStringLiteral("تابلوهاي بازدارنده يا انتظامي"), QStringLiteral(""), false},
            {QStringLiteral("Ekhtari"), QStringLiteral("تابلوهاي هشداردهنده يا اخطاري"), QStringLiteral(""), false},
            {QStringLiteral("Akhbari"), QStringLiteral("تابلوهاي آگاهي دهنده يا اخباري"), QStringLiteral(""), false},
            {QStringLiteral("Mahalli"), QStringLiteral("تابلوهاي محلي"), QStringLiteral(""), false},
            {QStringLiteral("RahnamayeMasir"), QStringLiteral("راهنماي مسير"), QStringLiteral(""), false},
            {QStringLiteral("Mokammel"), QStringLiteral("تابلوهاي مكمل"), QStringLiteral(""), false},
            {QStringLiteral("Barchasbha"), QStringLiteral("برچسب ها"), QStringLiteral(""), false},
        }},
        {QStringLiteral("mnuSoalat"), QStringLiteral("     سؤالات       "), {
            {QStringLiteral("Hooshyari"), QStringLiteral("هوشياري"), QStringLiteral("Ctrl+A"), false},
            {QStringLiteral("Hedayat"), QStringLiteral("هدايت و كنترل وسيله نقليه"), QStringLiteral("Ctrl+B"), false},
            {QStringLiteral("Barkhord"), QStringLiteral("برخورد و واكنش"), QStringLiteral("Ctrl+C"), false},
            {QStringLiteral("Khatarat"), QStringLiteral("آگاهي از خطرات"), QStringLiteral("Ctrl+D"), false},
            {QStringLiteral("Aberin"), QStringLiteral("عابرين پياده"), QStringLiteral("Ctrl+E"), false},
            {QStringLiteral("Rah"), QStringLiteral("مقررات راه و آزادراه"), QStringLiteral("Ctrl+F"), false},
            {QStringLiteral("Tabloha"), QStringLiteral("علائم راهنمايي و رانندگي"), QStringLiteral("Ctrl+G"), false},
            {QStringLiteral("Tasadofat"), QStringLiteral("تصادفات"), QStringLiteral("Ctrl+H"), false},
            {QStringLiteral("Bar"), QStringLiteral("بار و نحوه بارگيري"), QStringLiteral("Ctrl+I"), false},
            {QStringLiteral("mnuHagheTaghaddom"), QStringLiteral("حق تقدم"), QStringLiteral("Ctrl+J"), false},
        }},
        {QStringLiteral("mnuAzmoon"), QStringLiteral("     آزمون       "), {
            {QStringLiteral("mnuDoAzmoon"), QStringLiteral("آزمون"), QStringLiteral("F3"), false},
            {QStringLiteral("mnuNatayej"), QStringLiteral("مشاهده نتايج آزمونها"), QStringLiteral("F4"), false},
            {QStringLiteral("mnuTimer"), QStringLiteral("نمايش تايمر آزمون"), QStringLiteral(""), true},
        }},
        {QStringLiteral("Music"), QStringLiteral("      موزيك       "), {
            {QStringLiteral("mnuMusic"), QStringLiteral("پخش موزيك"), QStringLiteral("F5"), true},
            {QStringLiteral("mnuPause"), QStringLiteral("توقف پخش"), QStringLiteral("F6"), false},
            {QStringLiteral("mnuResume"), QStringLiteral("ادامه پخش"), QStringLiteral("F7"), false},
        }},
        {QStringLiteral("mnuRahnama"), QStringLiteral("     راهنما       "), {
            {QStringLiteral("RahnamayeEstefade"), QStringLiteral("راهنماي استفاده از برنامه"), QStringLiteral(""), false},
            {QStringLiteral("XP"), QStringLiteral("راهنماي تنظيمات زبان فارسي در ويندوز XP"), QStringLiteral(""), false},
            {QStringLiteral("Seven"), QStringLiteral("راهنماي تنظيمات زبان فارسي در ويندوز Seven"), QStringLiteral(""), false},
        }},
        {QStringLiteral("mnuWindows"), QStringLiteral("     پنجره ها       "), {
        }},
        {QStringLiteral("mnuExit"), QStringLiteral("     خروج       "), {
        }},
    };
    // clang-format on
    return table;
}
