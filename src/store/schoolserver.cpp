/*
 * Talks to a school's PostgreSQL server. open() connects with a short timeout, prepareSchema()
 * brings the schema up to SchemaVersion under a transaction-wide advisory lock, send() writes
 * queued outbox items in one transaction, and readLearners() and readProgress() serve the
 * instructor's views. Each row belongs to the login that inserted it, through column defaults and
 * row-level security. Each insert skips an id already present, so resending a batch stores nothing
 * twice. problemOf() turns driver errors into the kinds callers act on.
 */
#include "schoolserver.h"

#include "storelog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

namespace store::server {

namespace {
// Two programs that find the schema behind migrate one after the other.
constexpr qint64 MigrationLock = 0x7a656c766172; // "zelvar"

// The first version: learners, exams and answers, each row owned by the login (the seat) that
// sent it; a seat reads and inserts only its own, the instructor reads all.
const QStringList &versionOne()
{
    // These run in this order inside one transaction: schema and version table, the two roles
    // (created only when absent, since roles belong to the whole server), tables and indexes, then
    // row-level security, policies and grants. seat defaults to current_user and the seat policies
    // compare against that, so a seat login can neither insert nor see another seat's rows.
    static const QStringList statements = {
        QStringLiteral("create schema if not exists zelvar"),
        QStringLiteral("create table zelvar.schema_version (version integer primary key, "
                       "applied_at timestamptz not null default now())"),
        QStringLiteral("do $$ begin "
                       "if not exists (select from pg_roles where rolname = 'zelvar_seat') then "
                       "create role zelvar_seat nologin; end if; "
                       "if not exists (select from pg_roles where rolname = 'zelvar_instructor') then "
                       "create role zelvar_instructor nologin; end if; end $$"),
        QStringLiteral(
            "create table zelvar.learners (id uuid primary key, name text not null, code text not null, "
            "seat text not null default current_user, seat_name text not null default '', "
            "created_at timestamptz not null default now())"),
        QStringLiteral(
            "create table zelvar.exams (id uuid primary key, learner uuid not null, "
            "seat text not null default current_user, seat_name text not null default '', "
            "finished_at timestamptz not null, elapsed text not null, right_count integer not null, "
            "wrong_count integer not null, unanswered integer not null, verdict text not null, "
            "passed boolean not null, question_ids integer[] not null, marks integer[] not null, "
            "answer_key integer[] not null, received bigint generated always as identity, "
            "received_at timestamptz not null default now())"),
        QStringLiteral("create index exams_by_learner on zelvar.exams (learner, finished_at desc)"),
        QStringLiteral("create table zelvar.answers (id uuid primary key, learner uuid not null, exam uuid, "
                       "seat text not null default current_user, question_id integer not null, "
                       "choice integer not null, correct boolean not null, in_exam boolean not null, "
                       "answered_at timestamptz not null, received_at timestamptz not null default now())"),
        QStringLiteral(
            "create index answers_by_learner on zelvar.answers (learner, in_exam, answered_at desc)"),
        QStringLiteral("alter table zelvar.learners enable row level security"),
        QStringLiteral("alter table zelvar.exams enable row level security"),
        QStringLiteral("alter table zelvar.answers enable row level security"),
        QStringLiteral("create policy seat_own on zelvar.learners to zelvar_seat "
                       "using (seat = current_user) with check (seat = current_user)"),
        // A seat's rows name one of its own learners: the subquery sees only those.
        QStringLiteral("create policy seat_own on zelvar.exams to zelvar_seat using (seat = current_user) "
                       "with check (seat = current_user and exists "
                       "(select 1 from zelvar.learners l where l.id = learner))"),
        QStringLiteral("create policy seat_own on zelvar.answers to zelvar_seat using (seat = current_user) "
                       "with check (seat = current_user and exists "
                       "(select 1 from zelvar.learners l where l.id = learner))"),
        QStringLiteral("create policy instructor_reads on zelvar.learners for select to zelvar_instructor "
                       "using (true)"),
        QStringLiteral("create policy instructor_reads on zelvar.exams for select to zelvar_instructor "
                       "using (true)"),
        QStringLiteral("create policy instructor_reads on zelvar.answers for select to zelvar_instructor "
                       "using (true)"),
        QStringLiteral("grant usage on schema zelvar to zelvar_seat, zelvar_instructor"),
        QStringLiteral("grant select on zelvar.schema_version to zelvar_seat, zelvar_instructor"),
        QStringLiteral(
            "grant select, insert on zelvar.learners, zelvar.exams, zelvar.answers to zelvar_seat"),
        QStringLiteral("grant select on zelvar.learners, zelvar.exams, zelvar.answers to zelvar_instructor"),
    };
    return statements;
}

// Each version's statements, the first at index 0.
const QVector<const QStringList *> &migrations()
{
    // Element version-1 holds that version's statements. The static_assert stops a build that
    // raises SchemaVersion without adding its list.
    static const QVector<const QStringList *> all = {&versionOne()};
    static_assert(SchemaVersion == 1, "a new schema version needs its migration here");
    return all;
}

bool exec(QSqlQuery &query, const QString &statement, QString *error)
{
    if (!query.exec(statement)) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

Problem problem(Problem::Kind kind, const QString &detail)
{
    return {kind, detail};
}

// The schema's state: its version, 0 for none; -1 when our schema's name holds something else.
int installedVersion(QSqlDatabase db, QString *error)
{
    // The return codes are 0 for no schema or an empty one, -1 for a schema with tables but no
    // version table or with an unreadable version, and -2 when the state cannot be queried.
    // to_regclass yields null, not an error, for a missing table.
    QSqlQuery query(db);
    if (!exec(query,
              QStringLiteral("select to_regclass('zelvar.schema_version') is not null, "
                             "exists (select 1 from pg_namespace where nspname = 'zelvar')"),
              error) ||
        !query.next()) {
        return -2;
    }
    const bool hasVersionTable = query.value(0).toBool();
    const bool hasSchema = query.value(1).toBool();
    if (!hasVersionTable) {
        if (!hasSchema) {
            return 0;
        }
        QSqlQuery tables(db);
        if (!exec(tables, QStringLiteral("select count(*) from pg_tables where schemaname = 'zelvar'"),
                  error) ||
            !tables.next()) {
            return -2;
        }
        // A schema with this name but no tables is treated as absent and migrated into; one with
        // any table is treated as something else.
        return tables.value(0).toInt() == 0 ? 0 : -1;
    }
    QSqlQuery version(db);
    // The installed version is the highest version row, one row per applied migration.
    if (!version.exec(QStringLiteral("select max(version) from zelvar.schema_version")) || !version.next()) {
        *error = version.lastError().text();
        return -1;
    }
    bool ok = false;
    const int value = version.value(0).toInt(&ok);
    return ok ? value : -1;
}

// Applies each migration after from, up to SchemaVersion, in one transaction, so either all of
// them and their version rows are stored or none are.
bool migrate(QSqlDatabase db, int from, QString *error)
{
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    // pg_advisory_xact_lock waits until no other transaction holds the same key and releases it at
    // commit or rollback, so concurrent migrations run one after the other.
    query.prepare(QStringLiteral("select pg_advisory_xact_lock(?)"));
    query.addBindValue(MigrationLock);
    bool ok = query.exec();
    if (!ok) {
        *error = query.lastError().text();
    }
    // Another program may have migrated while this one waited for the lock.
    const int now = ok ? installedVersion(db, error) : -2;
    // If the version found now is below the one seen before, -1 and -2 included, nothing is
    // applied and the transaction is rolled back.
    ok = ok && now >= from;
    // Migration starts after the version now installed. With from 0 and now 0 it applies version
    // 1; if another program already reached SchemaVersion the loop is skipped and the commit only
    // releases the lock.
    for (int version = qMax(now, 0) + 1; ok && version <= SchemaVersion; ++version) {
        for (const QString &statement : *migrations().at(version - 1)) {
            if (!exec(query, statement, error)) {
                ok = false;
                break;
            }
        }
        if (ok) {
            // The version row is written in the same transaction as that version's statements.
            query.prepare(QStringLiteral("insert into zelvar.schema_version (version) values (?)"));
            query.addBindValue(version);
            ok = query.exec();
            if (!ok) {
                *error = query.lastError().text();
            }
        }
    }
    // On any failure the first error text is kept, the database's own text filling in only when
    // none was set, and the whole transaction is rolled back.
    if (!ok || !db.commit()) {
        if (error->isEmpty()) {
            *error = db.lastError().text();
        }
        db.rollback();
        return false;
    }
    qCInfo(lcStore) << "school server schema at version" << SchemaVersion;
    return true;
}

// Joins items with commas inside braces, without quoting, so callers must quote any item that
// needs it: 3, 1 and 4 become {3,1,4}.
QString arrayLiteral(const QStringList &items)
{
    return QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString intArray(const QVector<int> &values)
{
    QStringList items;
    for (int value : values) {
        items.append(QString::number(value));
    }
    return arrayLiteral(items);
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

QString timeText(const QDateTime &time)
{
    // Times are sent in UTC, in ISO form with milliseconds, so the server's time zone never
    // changes their meaning.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Inserts one learner from its JSON payload. The server fills seat from the login, and seat_name
// is the name the caller passes.
bool sendLearner(QSqlDatabase db, const QByteArray &payload, const QString &seatName, QSqlError *error)
{
    const school::Learner learner = school::Learner::fromJson(QJsonDocument::fromJson(payload).object());
    QSqlQuery query(db);
    // An id already present is skipped instead of raising an error that would roll back the whole
    // batch.
    query.prepare(QStringLiteral("insert into zelvar.learners (id, name, code, seat_name) "
                                 "values (cast(? as uuid), ?, ?, ?) on conflict (id) do nothing"));
    query.addBindValue(uuidText(learner.id));
    query.addBindValue(learner.name);
    query.addBindValue(learner.code);
    query.addBindValue(seatName);
    if (!query.exec()) {
        *error = query.lastError();
        return false;
    }
    return true;
}

// Inserts one graded exam from its JSON payload. Question ids, marks and key are parallel integer
// arrays, matched by position when readProgress tallies topics.
bool sendExam(QSqlDatabase db, const QByteArray &payload, const QString &seatName, QSqlError *error)
{
    const school::ExamRecord exam = school::ExamRecord::fromJson(QJsonDocument::fromJson(payload).object());
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "insert into zelvar.exams (id, learner, seat_name, finished_at, elapsed, right_count, wrong_count, "
        "unanswered, verdict, passed, question_ids, marks, answer_key) values (cast(? as uuid), "
        "cast(? as uuid), ?, cast(? as timestamptz), ?, ?, ?, ?, ?, ?, cast(? as integer[]), "
        "cast(? as integer[]), cast(? as integer[])) on conflict (id) do nothing"));
    query.addBindValue(uuidText(exam.id));
    query.addBindValue(uuidText(exam.learner));
    query.addBindValue(seatName);
    query.addBindValue(timeText(exam.finishedAt));
    query.addBindValue(exam.elapsed);
    query.addBindValue(exam.right);
    query.addBindValue(exam.wrong);
    query.addBindValue(exam.unanswered);
    query.addBindValue(exam.verdict);
    query.addBindValue(exam.passed);
    query.addBindValue(intArray(exam.questionIds));
    query.addBindValue(intArray(exam.marks));
    query.addBindValue(intArray(exam.key));
    if (!query.exec()) {
        *error = query.lastError();
        return false;
    }
    return true;
}

// A batch of answers goes in one statement, element by element from parallel arrays.
bool sendAnswers(QSqlDatabase db, const QByteArray &payload, QSqlError *error)
{
    // One text list per column, kept in step, so element i of every array describes the same
    // answer.
    QStringList ids, learners, exams, questions, choices, rights, inExams, times;
    for (const QJsonValue &value : QJsonDocument::fromJson(payload).array()) {
        const school::AnswerRecord answer = school::AnswerRecord::fromJson(value.toObject());
        ids.append(uuidText(answer.id));
        learners.append(uuidText(answer.learner));
        // An answer outside any exam sends the bare element NULL, which the uuid[] cast reads as a
        // null exam.
        exams.append(answer.exam.isNull() ? QStringLiteral("NULL") : uuidText(answer.exam));
        questions.append(QString::number(answer.questionId));
        choices.append(QString::number(answer.choice));
        // Booleans go as t and f, spellings the boolean[] cast accepts.
        rights.append(answer.right ? QStringLiteral("t") : QStringLiteral("f"));
        inExams.append(answer.inExam ? QStringLiteral("t") : QStringLiteral("f"));
        times.append(timeText(answer.answeredAt));
    }
    // A payload with no answers, including one that is not a JSON array, sends nothing and counts
    // as sent.
    if (ids.isEmpty()) {
        return true;
    }
    QSqlQuery query(db);
    // unnest over the eight arrays yields one row per answer, so a batch of any size is one round
    // trip; ids already present are skipped.
    query.prepare(QStringLiteral(
        "insert into zelvar.answers (id, learner, exam, question_id, choice, correct, in_exam, answered_at) "
        "select * from unnest(cast(? as uuid[]), cast(? as uuid[]), cast(? as uuid[]), cast(? as integer[]), "
        "cast(? as integer[]), cast(? as boolean[]), cast(? as boolean[]), cast(? as timestamptz[])) "
        "on conflict (id) do nothing"));
    // Values must be bound in the same order as the insert's column list.
    for (const QStringList *column :
         {&ids, &learners, &exams, &questions, &choices, &rights, &inExams, &times}) {
        query.addBindValue(arrayLiteral(*column));
    }
    if (!query.exec()) {
        *error = query.lastError();
        return false;
    }
    return true;
}

// Reads the text form of a boolean array: {t,f,t} becomes true, false, true. Any element other
// than t or true is false, and {} gives an empty list.
QVector<bool> booleanArray(const QString &text)
{
    QVector<bool> values;
    QString inner = text;
    inner.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    for (const QString &item : inner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        values.append(item.trimmed() == QLatin1String("t") || item.trimmed() == QLatin1String("true"));
    }
    return values;
}
} // namespace

// Classifies by SQLSTATE where the driver gives one, and otherwise by words in the message. The
// tests run in order, so a message saying a role does not exist is LoginRefused before the
// database test can match does not exist.
Problem problemOf(const QSqlError &error)
{
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    const QString code = error.nativeErrorCode();
    auto says = [&text](const char *words) {
        return text.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    // 28P01 and 28000 are the invalid-password and invalid-authorization codes; 3D000, below, is a
    // database that does not exist.
    if (code == QLatin1String("28P01") || code == QLatin1String("28000") || says("password") ||
        says("authentication") || (says("role") && says("does not exist"))) {
        return problem(Problem::Kind::LoginRefused, text);
    }
    if (code == QLatin1String("3D000") || (says("database") && says("does not exist"))) {
        return problem(Problem::Kind::NoDatabase, text);
    }
    // What a row holds: a data exception (class 22), a broken constraint (class 23) or a
    // row-level rule the login may not break. A missing grant is the school's to fix: retried.
    if (code.startsWith(QLatin1String("22")) || code.startsWith(QLatin1String("23")) ||
        (code == QLatin1String("42501") && says("row-level security"))) {
        return problem(Problem::Kind::RowRefused, text);
    }
    // Class 08 covers connection exceptions and 57P01 an administrator shutdown. These, and
    // libpq's connection messages, mean the server is out of reach, not that the row is wrong.
    if (says("could not connect") || says("connection refused") || says("connection to server") ||
        says("server closed the connection") || says("no connection") || says("timeout expired") ||
        says("could not translate host name") || says("terminating connection") || code.startsWith("08") ||
        code == QLatin1String("57P01")) {
        return problem(Problem::Kind::Unreachable, text);
    }
    return problem(Problem::Kind::Other, text);
}

// Registers connectionName with the QPSQL driver and opens it; a default Problem means connected.
Problem open(const QString &connectionName, const school::ServerConfig &config, const QString &user)
{
    // Without a login name nothing is attempted, and the detail names the configuration file.
    if (user.isEmpty()) {
        return problem(Problem::Kind::NotConfigured, config.file);
    }
    // An invalid database means Qt could not load the PostgreSQL driver.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!db.isValid()) {
        return problem(Problem::Kind::Other,
                       QStringLiteral("the PostgreSQL driver of Qt SQL is not installed"));
    }
    db.setHostName(config.host);
    db.setPort(config.port);
    db.setDatabaseName(config.database);
    db.setUserName(user);
    // libpq's own options: TLS as configured, and an unreachable host fails in seconds.
    QString options = QStringLiteral("connect_timeout=5;application_name=zelvar");
    if (!config.sslMode.isEmpty()) {
        options += QStringLiteral(";sslmode=") + config.sslMode;
    }
    db.setConnectOptions(options);
    if (!db.open()) {
        // A failed open that problemOf cannot classify is taken as Unreachable.
        const Problem found = problemOf(db.lastError());
        // A server that cannot be reached says so in words libpq does not make precise.
        return found.kind == Problem::Kind::Other ? problem(Problem::Kind::Unreachable, found.detail) : found;
    }
    return {};
}

// Returns no problem when the server is already at SchemaVersion or has just been migrated to it.
// A newer version is refused, with its number as the detail, so this program never writes into it.
Problem prepareSchema(QSqlDatabase db)
{
    QString error;
    const int version = installedVersion(db, &error);
    // -2 means the version query failed. It is Unreachable when the connection's last error looks
    // like a lost server, and Other otherwise.
    if (version == -2) {
        return problemOf(db.lastError()).kind == Problem::Kind::Unreachable
                   ? problem(Problem::Kind::Unreachable, error)
                   : problem(Problem::Kind::Other, error);
    }
    // -1 is a schema with tables but no version table, or one whose version cannot be read.
    if (version < 0) {
        return problem(Problem::Kind::ForeignSchema, error);
    }
    if (version > SchemaVersion) {
        return problem(Problem::Kind::NewerSchema, QString::number(version));
    }
    if (version == SchemaVersion) {
        return {};
    }
    if (!migrate(db, version, &error)) {
        qCWarning(lcStore) << "school server schema not migrated from" << version << ":" << error;
        return problem(Problem::Kind::NotPrepared, error);
    }
    return {};
}

// Fills learners in order of name, then code. The list is emptied first, so after a failure it is
// empty.
bool readLearners(QSqlDatabase db, QVector<school::Learner> *learners, QString *error)
{
    learners->clear();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!exec(query, QStringLiteral("select id, name, code from zelvar.learners order by name, code"),
              error)) {
        return false;
    }
    while (query.next()) {
        learners->append({QUuid::fromString(query.value(0).toString()), query.value(1).toString(),
                          query.value(2).toString()});
    }
    return true;
}

// Sends all items in one transaction. Either all are stored, or on the first failure all are
// rolled back and problem says why. An empty list succeeds without touching the server.
bool send(QSqlDatabase db, const QVector<outbox::Item> &items, const QString &seatName, Problem *problem)
{
    if (items.isEmpty()) {
        return true;
    }
    if (!db.transaction()) {
        *problem = problemOf(db.lastError());
        return false;
    }
    for (const outbox::Item &item : items) {
        bool ok = false;
        QSqlError error;
        if (item.kind == QLatin1String("learner")) {
            ok = sendLearner(db, item.payload, seatName, &error);
        } else if (item.kind == QLatin1String("exam")) {
            ok = sendExam(db, item.payload, seatName, &error);
        } else if (item.kind == QLatin1String("answers")) {
            ok = sendAnswers(db, item.payload, &error);
        }
        // An unknown kind leaves ok false with no SQL error, so it is reported as RowRefused
        // naming the kind.
        if (!ok) {
            *problem = error.isValid()
                           ? problemOf(error)
                           : Problem{Problem::Kind::RowRefused,
                                     QStringLiteral("unknown queued row kind: %1").arg(item.kind)};
            db.rollback();
            return false;
        }
    }
    // A failed commit is also rolled back, so the connection is not left inside an open
    // transaction.
    if (!db.commit()) {
        *problem = problemOf(db.lastError());
        db.rollback();
        return false;
    }
    return true;
}

// Builds one progress row per learner. When topicOf maps question ids to topic names, it also adds
// per-topic wrong and total counts for each learner.
bool readProgress(QSqlDatabase db, const QHash<int, QString> &topicOf, QVector<school::LearnerProgress> *rows,
                  QString *error)
{
    rows->clear();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // For each learner, three lateral subqueries give the number of exams; the latest exam's time,
    // right count and verdict; and the passed flags of up to five latest exams, newest first, cast
    // to text for booleanArray.
    if (!exec(query,
              QStringLiteral(
                  "select l.id, l.name, l.code, l.seat_name, coalesce(n.exams, 0), last.finished_at, "
                  "last.right_count, last.verdict, recent.passes::text from zelvar.learners l "
                  "left join lateral (select count(*) as exams from zelvar.exams e where e.learner = l.id) n "
                  "on true left join lateral (select finished_at, right_count, verdict from zelvar.exams e "
                  "where e.learner = l.id order by finished_at desc limit 1) last on true "
                  "left join lateral (select array_agg(passed order by finished_at desc) as passes from "
                  "(select passed, finished_at from zelvar.exams e where e.learner = l.id "
                  "order by finished_at desc limit 5) r) recent on true order by l.name, l.code"),
              error)) {
        return false;
    }
    QHash<QUuid, int> rowOf;
    while (query.next()) {
        school::LearnerProgress row;
        row.learner = {QUuid::fromString(query.value(0).toString()), query.value(1).toString(),
                       query.value(2).toString()};
        row.seatName = query.value(3).toString();
        row.examCount = query.value(4).toInt();
        // A learner with no exams has a null latest time, and the last-exam fields keep their
        // defaults.
        if (!query.isNull(5)) {
            row.lastExamAt = query.value(5).toDateTime();
            row.lastRight = query.value(6).toInt();
            row.lastVerdict = query.value(7).toString();
            row.recentPasses = booleanArray(query.value(8).toString());
        }
        // rowOf maps a learner's id to its index in rows, so tallies can be attached without a
        // search.
        rowOf.insert(row.learner.id, int(rows->size()));
        rows->append(row);
    }
    if (topicOf.isEmpty()) {
        return true;
    }
    QStringList ids, topics;
    for (auto it = topicOf.cbegin(); it != topicOf.cend(); ++it) {
        ids.append(QString::number(it.key()));
        QString topic = it.value();
        // Topic names are quoted for the text[] literal, with backslashes doubled and quotes
        // escaped: Sign "A" becomes "Sign \"A\"".
        topics.append(QLatin1Char('"') +
                      topic.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                          .replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
                      QLatin1Char('"'));
    }
    // The last five mocks and the last 300 practice marks of each learner, by topic: what the
    // learner is weak in now, not months ago.
    QSqlQuery tallies(db);
    tallies.setForwardOnly(true);
    // marks gathers, per learner, each question of the five latest exams (correct when the mark
    // equals the key) and the 300 latest practice answers. The join with topic keeps only
    // questions that have a topic, and each group yields a wrong count and a total.
    tallies.prepare(QStringLiteral(
        "with topic as (select * from unnest(cast(? as integer[]), cast(? as text[])) as t(question_id, "
        "name)), "
        "marks as (select e.learner, q.question_id, q.mark = q.key as correct from zelvar.learners l "
        "cross join lateral (select learner, question_ids, marks, answer_key from zelvar.exams e "
        "where e.learner = l.id order by finished_at desc limit 5) e "
        "cross join lateral unnest(e.question_ids, e.marks, e.answer_key) as q(question_id, mark, key) "
        "union all select a.learner, a.question_id, a.correct from zelvar.learners l "
        "cross join lateral (select learner, question_id, correct from zelvar.answers a "
        "where a.learner = l.id and not a.in_exam order by answered_at desc limit 300) a) "
        "select m.learner, t.name, count(*) filter (where not m.correct), count(*) "
        "from marks m join topic t using (question_id) group by m.learner, t.name"));
    tallies.addBindValue(arrayLiteral(ids));
    tallies.addBindValue(arrayLiteral(topics));
    if (!tallies.exec()) {
        *error = tallies.lastError().text();
        return false;
    }
    while (tallies.next()) {
        // A tally for a learner not read by the first query is dropped.
        const int at = rowOf.value(QUuid::fromString(tallies.value(0).toString()), -1);
        if (at >= 0) {
            (*rows)[at].topics.append(
                {tallies.value(1).toString(), tallies.value(2).toInt(), tallies.value(3).toInt()});
        }
    }
    return true;
}

} // namespace store::server
