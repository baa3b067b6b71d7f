#include "tables.h"

namespace store::tables {

QStringList Table::columnNames() const
{
    QStringList names;
    for (const Column &column : columns) {
        names.append(QLatin1String(column.name));
    }
    return names;
}

QString Table::createStatement() const
{
    QStringList parts;
    for (const Column &column : columns) {
        parts.append(QLatin1String(column.name) + QLatin1Char(' ') + QLatin1String(column.type));
    }
    if (constraints) {
        parts.append(QLatin1String(constraints));
    }
    return QStringLiteral("create table %1 (%2)").arg(QLatin1String(name), parts.join(QStringLiteral(", ")));
}

QString Table::createIfMissingStatement() const
{
    return createStatement().replace(0, 12, QStringLiteral("create table if not exists"));
}

QString Table::insertStatement(const QStringList &names) const
{
    const QStringList marks(names.size(), QStringLiteral("?"));
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(QLatin1String(name), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// Text columns compare without regard to letter case, as the program has always looked them up.
const Table &questions()
{
    static const Table table{"tblsoalat",
                             {{"id", "integer primary key"},
                              {"noesoal", "text collate nocase not null"},
                              {"sooratesoal", "text collate nocase not null"},
                              {"G1", "text collate nocase"},
                              {"G2", "text collate nocase"},
                              {"G3", "text collate nocase"},
                              {"G4", "text collate nocase"},
                              {"G_Sahih", "integer"},
                              {"Shekl", "text collate nocase"}}};
    return table;
}

const Table &pages()
{
    static const Table table{"tblAmoozesh",
                             {{"id", "integer not null"},
                              {"page", "integer not null"},
                              {"Onvan", "text collate nocase"},
                              {"Matn", "text collate nocase"},
                              {"Image", "text collate nocase"}},
                             "primary key (id, page)"};
    return table;
}

const Table &settings()
{
    static const Table table{"tblTanzimat", {{"Music", "integer"}, {"NamayesheSaat", "integer"}}};
    return table;
}

const Table &examResults()
{
    static const Table table{"tblNatayejeAzmoonha",
                             {{"ID", "integer primary key autoincrement"},
                              {"zamaneetmam", "text collate nocase"},
                              {"dorost", "integer"},
                              {"nadorost", "integer"},
                              {"bijavab", "integer"},
                              {"natije", "text collate nocase"}}};
    return table;
}

const Table &explanations()
{
    static const Table table{"tblTozihat",
                             {{"id", "integer primary key"},
                              {"Tozih", "text collate nocase"},
                              {"Mabhas", "integer"},
                              {"Safhe", "integer"}}};
    return table;
}

const Table &learnerSettings()
{
    static const Table table{
        "tblTanzimateKarbar",
        {{"Kelid", "text primary key collate nocase"}, {"Meghdar", "text collate nocase"}}};
    return table;
}

// One row per mark a learner makes and per answer shown: the question, the choice by its stored
// column (1 to 4, so that a shuffled display never changes what is recorded; Null for a shown
// answer), the outcome (AnswerOutcome), whether it was in an exam, when (UTC, ISO 8601), and
// whether a content update has since removed the question (its history is kept, set apart).
const Table &answers()
{
    static const Table table{"tblPasokhha",
                             {{"ID", "integer primary key autoincrement"},
                              {"SoalID", "integer not null"},
                              {"Gozine", "integer"},
                              {"Natije", "integer not null"},
                              {"Azmoon", "integer not null"},
                              {"Zaman", "text collate nocase not null"},
                              {"Yatim", "integer not null default 0"}}};
    return table;
}

// One row per graded exam, linked to its result by the result's ID: when it was graded (UTC,
// ISO 8601), the choice order ("3142"), the 30 question ids ("7,64,..."), and the 30 marks and
// key entries as display positions, one digit each (0: none).
const Table &examRecords()
{
    static const Table table{"tblKarnameAzmoonha",
                             {{"ID", "integer primary key autoincrement"},
                              {"NatijeID", "integer unique"},
                              {"Zaman", "text collate nocase not null"},
                              {"Tartib", "text collate nocase not null"},
                              {"Soalat", "text collate nocase not null"},
                              {"Pasokhha", "text collate nocase not null"},
                              {"Kelid", "text collate nocase not null"}}};
    return table;
}

const Table &resultIds()
{
    static const Table table{
        "tblShenaseNatayej",
        {{"Shenase", "text primary key collate nocase not null"}, {"NatijeID", "integer not null"}}};
    return table;
}

const Table &outboxSetAside()
{
    static const Table table{"zelvar_outbox_set_aside",
                             {{"seq", "integer primary key"},
                              {"id", "text collate nocase not null"},
                              {"kind", "text collate nocase not null"},
                              {"payload", "text not null"},
                              {"created", "text collate nocase not null"},
                              {"reason", "text collate nocase not null"},
                              {"set_aside", "text collate nocase not null"}}};
    return table;
}

const Table &outbox()
{
    static const Table table{"zelvar_outbox",
                             {{"seq", "integer primary key autoincrement"},
                              {"id", "text collate nocase not null unique"},
                              {"kind", "text collate nocase not null"},
                              {"payload", "text not null"},
                              {"created", "text collate nocase not null"}}};
    return table;
}

const QVector<const Table *> &all()
{
    static const QVector<const Table *> tables{&questions(), &pages(), &settings(), &examResults()};
    return tables;
}

QStringList createStatements()
{
    QStringList statements;
    for (const Table *table : all()) {
        statements.append(table->createStatement());
    }
    statements.append(explanations().createStatement());
    // A practice topic reads its questions by topic: an index keeps that as fast in a large bank
    // as in a small one.
    statements.append(QStringLiteral("create index tblsoalat_noesoal on tblsoalat (noesoal)"));
    return statements;
}

QStringList resultColumns()
{
    return examResults().columnNames().mid(1);
}

} // namespace store::tables
