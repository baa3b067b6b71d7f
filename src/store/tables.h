#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The one description of the content database's four tables: the content tool creates them from
// it, the start-up check requires every column of it, the content update carries the learner's
// rows over by it and the results are inserted by it.
namespace store {
// The content database's file name, in the system folder and among the delivered content.
inline constexpr auto DatabaseFileName = "system16";
} // namespace store

namespace store::tables {

struct Column
{
    const char *name;
    const char *type; // the column's declaration after its name
};

struct Table
{
    const char *name;
    QVector<Column> columns;
    const char *constraints = nullptr; // table constraints after the columns, or none

    QStringList columnNames() const;
    // "create table <name> (<column> <type>, ...)"
    QString createStatement() const;
    // The same, "create table if not exists", for a table made on first use.
    QString createIfMissingStatement() const;
    // "insert into <name> (<columns>) values (?, ...)", for the given columns, in their order.
    QString insertStatement(const QStringList &columns) const;
};

const Table &questions();   // tblsoalat: the question bank
const Table &pages();       // tblAmoozesh: the pages of the lessons and sign catalogues
const Table &settings();    // tblTanzimat: one row, the music and clock settings
const Table &examResults(); // tblNatayejeAzmoonha: one row per graded exam
// Beside the four: the explanation of a question (id as in tblsoalat) and the training page it
// comes from (Mabhas and Safhe as id and page in tblAmoozesh, or Null). Delivered with the content;
// a learner database from before it lacks the table, so readers treat it as optional.
const Table &explanations(); // tblTozihat
// The learner's own settings beyond the two of tblTanzimat, one row a setting (Kelid, Meghdar).
// Never delivered: created when a setting is first stored, kept by every content update.
const Table &learnerSettings(); // tblTanzimateKarbar

// The learner's own record beside them: every mark and shown answer, and each graded exam's
// questions, marks and key (the learner's settings are tblTanzimateKarbar's). Created in the
// learner's database on first use, never delivered with the content; a content update carries
// their rows over like the results.
const Table &answers();     // tblPasokhha
const Table &examRecords(); // tblKarnameAzmoonha
// One row per stored result: its id (Shenase, made at grading) and the ID of its row in the
// results table (NatijeID), written in the row's own transaction, so a result written again is
// stored once. Created with the first result stored, kept by every content update.
const Table &resultIds(); // tblShenaseNatayej
// Of our own, beside the content: rows that wait to be sent to a school's results server, oldest
// first. Created by the seat when school mode first needs it, never by the content tool.
const Table &outbox(); // zelvar_outbox
// Queued rows the school's server refused for good: kept here, never sent again by themselves.
const Table &outboxSetAside(); // zelvar_outbox_set_aside

// The four tables every content database has, in the order they are created.
const QVector<const Table *> &all();
// What the content tool creates: the four tables, the explanations and the index of the questions'
// topics.
QStringList createStatements();

// The columns of a result row that grading writes (all but the numbering ID).
QStringList resultColumns();

} // namespace store::tables
