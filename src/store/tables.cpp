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
    return statements;
}

QStringList resultColumns()
{
    return examResults().columnNames().mid(1);
}

} // namespace store::tables
