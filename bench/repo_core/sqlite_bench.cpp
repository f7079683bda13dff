// The work of repo_core_bench.cpp done in SQLite, for comparison: an in-memory
// database with an entity table (unique index on the name) and a relationship
// table indexed on both ends, filled through prepared statements in one
// transaction. Entity i is created unless its name exists, then gets a Calls
// link to entity i-1 and a Declares link from entity i/2, both found by name.
// Set operations insert the union, intersection or difference of two id
// tables of a million rows into a result table.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kCalls = 1;
constexpr int kDeclares = 2;

// Accepts the row and done codes besides SQLITE_OK, so one check serves exec, prepare and step
// alike.
void check(int rc, sqlite3* db, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  std::fprintf(stderr, "sqlite: %s: %s\n", what, sqlite3_errmsg(db));
  std::exit(1);
}

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql); }

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql);
  return s;
}

sqlite3* openDatabase() {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: cannot open an in-memory database\n");
    std::exit(1);
  }
  // The unique index on the name also serves the lookups by name, and the relationship indexes are
  // maintained during the timed inserts.
  exec(db,
       "CREATE TABLE entity(id INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL);"
       "CREATE UNIQUE INDEX entity_name ON entity(name);"
       "CREATE TABLE relship(type INTEGER NOT NULL, source INTEGER NOT NULL, target INTEGER NOT NULL);"
       "CREATE INDEX relship_source ON relship(source, type);"
       "CREATE INDEX relship_target ON relship(target, type);");
  return db;
}

struct Statements {
  sqlite3_stmt* find;
  sqlite3_stmt* insertEntity;
  sqlite3_stmt* insertRelship;
};

// Returns 0 when the name is absent, which cannot be mistaken for an entity because the ids
// assigned here start at 1. SQLITE_STATIC leaves the text uncopied, so the caller's buffer must
// outlive the step, and the name must be bound anew before each search.
int64_t findByName(sqlite3* db, sqlite3_stmt* find, const char* name) {
  sqlite3_bind_text(find, 1, name, -1, SQLITE_STATIC);
  int rc = sqlite3_step(find);
  check(rc, db, "find");
  int64_t id = rc == SQLITE_ROW ? sqlite3_column_int64(find, 0) : 0;
  sqlite3_reset(find);
  return id;
}

int64_t findIndex(sqlite3* db, sqlite3_stmt* find, int64_t i) {
  char name[32];
  std::snprintf(name, sizeof name, "f%lld", static_cast<long long>(i));
  return findByName(db, find, name);
}

// The bind order follows the column list of the INSERT: type, source, target.
void insertRelship(sqlite3* db, sqlite3_stmt* s, int type, int64_t source, int64_t target) {
  sqlite3_bind_int(s, 1, type);
  sqlite3_bind_int64(s, 2, source);
  sqlite3_bind_int64(s, 3, target);
  check(sqlite3_step(s), db, "insert relship");
  sqlite3_reset(s);
}

// Entity 5, for example, gets a Calls row to entity 4 and a Declares row from entity 2. Both ends
// already exist, since i - 1 and i / 2 are below i for every i from 1; n entities give 2(n - 1)
// relationships.
void createEntities(sqlite3* db, int64_t n) {
  Statements st{prepare(db, "SELECT id FROM entity WHERE name = ?1"),
                prepare(db, "INSERT INTO entity(name, type) VALUES (?1, 1)"),
                prepare(db, "INSERT INTO relship(type, source, target) VALUES (?1, ?2, ?3)")};
  exec(db, "BEGIN");
  char name[32];
  for (int64_t i = 0; i < n; ++i) {
    std::snprintf(name, sizeof name, "f%lld", static_cast<long long>(i));
    int64_t id = findByName(db, st.find, name);
    if (!id) {
      sqlite3_bind_text(st.insertEntity, 1, name, -1, SQLITE_STATIC);
      check(sqlite3_step(st.insertEntity), db, "insert entity");
      sqlite3_reset(st.insertEntity);
      // The id column is an alias of the rowid, so this is the new entity's id. It must be read
      // before the relationship inserts, which replace the last rowid.
      id = sqlite3_last_insert_rowid(db);
    }
    // Entity 0 has no earlier entity to link to.
    if (i == 0) continue;
    insertRelship(db, st.insertRelship, kCalls, id, findIndex(db, st.find, i - 1));
    insertRelship(db, st.insertRelship, kDeclares, findIndex(db, st.find, i / 2), id);
  }
  // The commit falls within the timed part.
  exec(db, "COMMIT");
  sqlite3_finalize(st.find);
  sqlite3_finalize(st.insertEntity);
  sqlite3_finalize(st.insertRelship);
}

void BM_CreateEntitiesWithTwoRelationships(benchmark::State& state) {
  const int64_t n = state.range(0);
  double bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* db = openDatabase();
    // Taken after the schema exists, so the difference counts only what filling the tables adds.
    // The counter covers all of SQLite in the process, not just this connection.
    int64_t before = sqlite3_memory_used();
    state.ResumeTiming();
    createEntities(db, n);
    state.PauseTiming();
    // Read before the close, which would release the memory being measured.
    bytes = double(sqlite3_memory_used() - before);
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["bytes_per_entity"] = bytes / double(n);
}
BENCHMARK(BM_CreateEntitiesWithTwoRelationships)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Ids 1..1,000,000 and 500,001..1,500,000, as in the repository's lists.
sqlite3* twoIdTables() {
  // Kept open for the life of the process, so the three set operations share one pair of tables
  // and only the first pays for building them, outside its timed loop.
  static sqlite3* db = nullptr;
  if (db) return db;
  db = openDatabase();
  // The second table is the first shifted by 500,000, so the two overlap in ids 500,001 to
  // 1,000,000.
  exec(db,
       "CREATE TABLE la(id INTEGER PRIMARY KEY); CREATE TABLE lb(id INTEGER PRIMARY KEY);"
       "CREATE TABLE result(id INTEGER);"
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500000)"
       " INSERT INTO la SELECT i FROM n WHERE i <= 1000000;"
       "INSERT INTO lb SELECT id + 500000 FROM la;");
  return db;
}

// The statement must be an INSERT into the result table: the size is taken from its change count,
// and the table is emptied after each iteration so that every run starts from an empty one.
void setOperation(benchmark::State& state, const char* sql) {
  sqlite3* db = twoIdTables();
  sqlite3_stmt* s = prepare(db, sql);
  int64_t size = 0;
  for (auto _ : state) {
    // An INSERT runs to its end in a single step. No transaction is open, so its own commit is
    // timed with it.
    check(sqlite3_step(s), db, sql);
    sqlite3_reset(s);
    state.PauseTiming();
    // Must come before the DELETE, which would set the change count anew.
    size = sqlite3_changes(db);
    exec(db, "DELETE FROM result");
    state.ResumeTiming();
  }
  sqlite3_finalize(s);
  // Counts the input rows of both tables, a million each, whatever the result size.
  state.SetItemsProcessed(state.iterations() * 2000000);
  state.counters["result_size"] = double(size);
}

// Gives 1,500,000 rows, as the 500,000 shared ids are kept once.
void BM_Union(benchmark::State& state) {
  setOperation(state, "INSERT INTO result SELECT id FROM la UNION SELECT id FROM lb");
}
// Gives the 500,000 shared ids.
void BM_Intersect(benchmark::State& state) {
  setOperation(state, "INSERT INTO result SELECT id FROM la INTERSECT SELECT id FROM lb");
}
// Gives ids 1 to 500,000, those of the first table that the second lacks.
void BM_Subtract(benchmark::State& state) {
  setOperation(state, "INSERT INTO result SELECT id FROM la EXCEPT SELECT id FROM lb");
}
BENCHMARK(BM_Union)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Intersect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Subtract)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
