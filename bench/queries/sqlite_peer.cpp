// The SQLite side of the query benchmark, in a process of its own.
//
// It loads the workload into an in-memory database (an entity table and one
// relationship table indexed on (src, type, dst) and (dst, type, src), filled
// with prepared statements in one transaction), then answers queries_bench
// over its standard input and output, one line each way:
//   closure | reverse | onehop | intersect   ->  "<nanoseconds> <result size>"
//   quit
// It starts by writing "ready <milliseconds to load>". Any SQLite failure is
// answered "error <message>" and ends the program.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "workload.h"

namespace {

// The values are repeated as plain numbers in the query texts below (type = 1 for calls, type = 3
// for contains), so a change here must be made there too.
enum RelType { kCalls = 1, kIncludes = 2, kContains = 3 };

// Entity ids: function i is i + 1, file j is kFunctions + j + 1.
int64_t functionId(uint32_t i) { return int64_t(i) + 1; }
// File ids start where function ids end: function 199,999 has id 200,000 and file 0 has id
// 200,001, so both kinds share one id column without clashing.
int64_t fileId(uint32_t j) { return int64_t(QueryWorkload::kFunctions) + j + 1; }

sqlite3* db = nullptr;

// The message goes to standard output because the process at the other end reads its answers
// there. Being noreturn, it lets callers go on without a failure branch.
[[noreturn]] void fail(const char* what) {
  std::printf("error %s: %s\n", what, db ? sqlite3_errmsg(db) : "no database");
  std::fflush(stdout);
  std::exit(1);
}

void exec(const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
}

sqlite3_stmt* prepare(const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) fail(sql);
  return s;
}

// The statement must arrive reset, since SQLite refuses to bind to one that has been stepped; the
// reset at the end readies it for the next row.
void insertRel(sqlite3_stmt* s, int64_t src, int type, int64_t dst) {
  sqlite3_bind_int64(s, 1, src);
  sqlite3_bind_int(s, 2, type);
  sqlite3_bind_int64(s, 3, dst);
  if (sqlite3_step(s) != SQLITE_DONE) fail("insert relationship");
  sqlite3_reset(s);
}

void load(const QueryWorkload& w) {
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) fail("open");
  // No rollback journal is kept, which suits a load where a failure ends the process.
  exec("PRAGMA journal_mode=OFF");
  exec("PRAGMA synchronous=OFF");
  exec("CREATE TABLE entity(id INTEGER PRIMARY KEY, type INTEGER NOT NULL, name TEXT NOT NULL)");
  exec("CREATE TABLE rel(src INTEGER NOT NULL, type INTEGER NOT NULL, dst INTEGER NOT NULL)");
  // Each index holds all three columns, so a search from either end can be answered from the index
  // without visiting the table.
  exec("CREATE INDEX rel_forward ON rel(src, type, dst)");
  exec("CREATE INDEX rel_backward ON rel(dst, type, src)");
  // One transaction spans all the inserts; otherwise each would commit by itself.
  exec("BEGIN");
  sqlite3_stmt* entity = prepare("INSERT INTO entity(id, type, name) VALUES(?1, ?2, ?3)");
  char name[32];
  // Takes the name from the shared buffer, which the caller must fill first.
  auto addEntity = [&](int64_t id, int type) {
    sqlite3_bind_int64(entity, 1, id);
    sqlite3_bind_int(entity, 2, type);
    // SQLITE_TRANSIENT makes SQLite copy the text, as the buffer is overwritten for the next
    // entity.
    sqlite3_bind_text(entity, 3, name, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(entity) != SQLITE_DONE) fail("insert entity");
    sqlite3_reset(entity);
  };
  for (uint32_t j = 0; j < QueryWorkload::kFiles; ++j) {
    std::snprintf(name, sizeof name, "file%u.c", j);
    addEntity(fileId(j), 2);
  }
  for (uint32_t i = 0; i < QueryWorkload::kFunctions; ++i) {
    std::snprintf(name, sizeof name, "f%u", i);
    addEntity(functionId(i), 1);
  }
  sqlite3_finalize(entity);

  sqlite3_stmt* rel = prepare("INSERT INTO rel(src, type, dst) VALUES(?1, ?2, ?3)");
  // Each function gets exactly one containing file, which the intersect query relies on to count
  // it once.
  for (uint32_t i = 0; i < QueryWorkload::kFunctions; ++i)
    insertRel(rel, fileId(QueryWorkload::fileOf(i)), kContains, functionId(i));
  for (auto [a, b] : w.calls) insertRel(rel, functionId(a), kCalls, functionId(b));
  for (auto [a, b] : w.includes) insertRel(rel, fileId(a), kIncludes, fileId(b));
  sqlite3_finalize(rel);
  exec("COMMIT");
  // Gathers index statistics once the rows are in, so that the queries, prepared after the load,
  // are planned with them.
  exec("ANALYZE");
}

// UNION rather than UNION ALL drops ids already reached, which is what ends the recursion on call
// cycles. The start is counted only if some call path leads back to it.
const char* kClosure =
    "WITH RECURSIVE reach(id) AS ("
    " SELECT dst FROM rel WHERE src = ?1 AND type = 1"
    " UNION"
    " SELECT rel.dst FROM rel JOIN reach ON rel.src = reach.id WHERE rel.type = 1)"
    " SELECT count(*) FROM reach";
const char* kReverseClosure =
    "WITH RECURSIVE reach(id) AS ("
    " SELECT src FROM rel WHERE dst = ?1 AND type = 1"
    " UNION"
    " SELECT rel.src FROM rel JOIN reach ON rel.dst = reach.id WHERE rel.type = 1)"
    " SELECT count(*) FROM reach";
// The closure is joined to the contains rows, and the containing file's id must lie in the range
// ?2 to ?3, both ends included.
const char* kClosureInHalfTheFiles =
    "WITH RECURSIVE reach(id) AS ("
    " SELECT dst FROM rel WHERE src = ?1 AND type = 1"
    " UNION"
    " SELECT rel.dst FROM rel JOIN reach ON rel.src = reach.id WHERE rel.type = 1)"
    " SELECT count(*) FROM reach JOIN rel ON rel.dst = reach.id AND rel.type = 3"
    " WHERE rel.src BETWEEN ?2 AND ?3";
const char* kOneHop = "SELECT dst FROM rel WHERE src = ?1 AND type = 1";

// An aggregate without GROUP BY yields one row even for an empty closure, so anything but a row is
// a failure. The value is read before the reset, which ends access to the row; bindings survive
// it, so the same statement can answer again.
int64_t countOf(sqlite3_stmt* s) {
  if (sqlite3_step(s) != SQLITE_ROW) fail("count");
  int64_t n = sqlite3_column_int64(s, 0);
  sqlite3_reset(s);
  return n;
}

}  // namespace

int main() {
  using Clock = std::chrono::steady_clock;
  // Generated before the clock starts, so the reported load time covers only SQLite's part.
  QueryWorkload w = makeQueryWorkload();
  auto loadStart = Clock::now();
  load(w);
  std::printf("ready %lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         Clock::now() - loadStart)
                                                         .count()));
  // Output to a pipe is buffered, so without a flush the reader could wait forever for this line;
  // the same holds for each answer.
  std::fflush(stdout);

  sqlite3_stmt* closure = prepare(kClosure);
  sqlite3_stmt* reverse = prepare(kReverseClosure);
  sqlite3_stmt* half = prepare(kClosureInHalfTheFiles);
  sqlite3_stmt* oneHop = prepare(kOneHop);
  // The closure parameters are bound once, as they stay the same for every command.
  sqlite3_bind_int64(closure, 1, functionId(w.closureStart));
  sqlite3_bind_int64(reverse, 1, functionId(w.closureStart));
  sqlite3_bind_int64(half, 1, functionId(w.closureStart));
  sqlite3_bind_int64(half, 2, fileId(0));
  // With 10,000 files in the half, the range runs from id 200,001 to 210,000.
  sqlite3_bind_int64(half, 3, fileId(QueryWorkload::kHalfFiles - 1));

  char line[64];
  while (std::fgets(line, sizeof line, stdin)) {
    line[std::strcspn(line, "\r\n")] = 0;
    std::string command = line;
    if (command == "quit") break;
    int64_t size = 0;
    auto start = Clock::now();
    if (command == "closure") {
      size = countOf(closure);
    } else if (command == "reverse") {
      size = countOf(reverse);
    } else if (command == "intersect") {
      size = countOf(half);
    } else if (command == "onehop") {
      // The time covers binding, stepping and resetting for all the sources, and the size is the
      // total of their rows; a source drawn twice counts twice.
      for (uint32_t source : w.oneHopSources) {
        sqlite3_bind_int64(oneHop, 1, functionId(source));
        int rc;
        while ((rc = sqlite3_step(oneHop)) == SQLITE_ROW) ++size;
        if (rc != SQLITE_DONE) fail("one-hop query");
        sqlite3_reset(oneHop);
      }
    } else {
      // Unlike a SQLite failure, an unknown command leaves the process running and gets no timing.
      std::printf("error unknown command %s\n", line);
      std::fflush(stdout);
      continue;
    }
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    std::printf("%lld %lld\n", static_cast<long long>(ns), static_cast<long long>(size));
    std::fflush(stdout);
  }
  // Statements go before the connection, because sqlite3_close refuses to close while any remain.
  sqlite3_finalize(closure);
  sqlite3_finalize(reverse);
  sqlite3_finalize(half);
  sqlite3_finalize(oneHop);
  sqlite3_close(db);
  return 0;
}
