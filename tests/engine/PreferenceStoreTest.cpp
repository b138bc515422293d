// The preference store on its SQLite file: persistence, types, transactions, damaged files and
// failed commits. A writer killed at random moments is the reliability tests' (PreferenceKill).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;
using engine::PreferenceStore;

namespace {

// mkdtemp replaces the six X characters inside the string's own buffer, so after the call the
// pattern itself is the name of the new folder. An unset or empty TMPDIR falls back to /tmp.
fs::path MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/prefs-test-XXXXXX";
  char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  return pattern;
}

// A file that can't be opened gives an empty string, not an error, so WalCommits counts 0 for a
// log that doesn't exist yet.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Truncates and writes in place, so an existing file keeps its identity on disk. The "replaced"
// case below needs a different file under the same name and therefore adds a rename.
void WriteFile(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A second connection to the store's file, as another process would open it.
class RawDb {
 public:
  // Waits out the store's background checkpoint when it holds the file for a moment, as the
  // store's own connections do.
  explicit RawDb(const fs::path& file) {
    // The create flag lets the damage cases build a database where no file exists yet. It also
    // means that opening a lost file succeeds with an empty database, and the query for prefs is
    // what then fails.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(db_, 5000);
  }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Runs one or several statements separated by semicolons. A failure is recorded with SQLite's
  // message but doesn't stop the test.
  void Exec(const char* sql) {
    EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
  }
  // The stored value of a key as text ("7" for an integer), or nothing.
  std::optional<std::string> Value(std::string_view key) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_);
    // The explicit length carries keys that contain a nul byte or are empty. SQLITE_STATIC makes
    // no copy of the key, which is fine because the statement is finalized before the caller's
    // view can end.
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    std::optional<std::string> value;
    // SQLite converts a number to text here and column_bytes gives the length of that text, so an
    // integer 1000 arrives as four characters. No row leaves the optional empty, which keeps a
    // missing key apart from a stored empty string.
    if (sqlite3_step(s) == SQLITE_ROW)
      value.emplace(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    // Finalizing ends the read transaction, so the next call on this connection sees commits made
    // in between. Tests that keep one RawDb open across several commits depend on it.
    sqlite3_finalize(s);
    return value;
  }
  std::string Text(const char* sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    std::string text;
    if (sqlite3_step(s) == SQLITE_ROW) text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return text;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Commit frames in a write-ahead log: one per committed transaction since the log began.
int WalCommits(const fs::path& wal) {
  std::string b = ReadFile(wal);
  // Log fields are big-endian. Each byte goes through uint8_t first, because a signed char of 0xFF
  // would widen to 0xFFFFFFFF and swamp the other bytes.
  auto be32 = [&](size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
  };
  // The log's header is 32 bytes; a shorter or missing log holds no frames.
  if (b.size() < 32) return 0;
  // A frame is a 24-byte header plus one page, and the page size is at offset 8 of the log header.
  // With 4096-byte pages a frame takes 4120 bytes, so frames start at 32, 4152, 8272 and so on.
  const size_t frame = 24 + be32(8);
  int commits = 0;
  for (size_t at = 32; at + frame <= b.size(); at += frame) {
    // Each frame repeats the two salts of the log header. SQLite changes the salts when it
    // restarts the log from the beginning, so a mismatch marks leftovers beyond the current end.
    if (be32(at + 8) != be32(16) || be32(at + 12) != be32(20)) break;  // a frame of an earlier log
    // This field is the database size in pages after a commit, and zero in the frames before the
    // last one of a transaction. A transaction touching three pages therefore adds three frames
    // but counts once.
    if (be32(at + 4) != 0) ++commits;
  }
  return commits;
}

class PreferenceStoreTest : public ::testing::Test {
 protected:
  ~PreferenceStoreTest() override { fs::remove_all(dir); }

  // True when at least one captured line has exactly this level and contains the given part.
  bool Logged(engine::LogLevel level, std::string_view part) const {
    for (auto& line : log.lines)
      if (line.level == level && line.text.find(part) != std::string::npos) return true;
    return false;
  }

  // Members initialize in order of declaration, and file is built from dir, so dir must stay
  // first.
  fs::path dir = MakeTempDir();
  fs::path file = dir / "prefs.db";
  testing_support::LogCapture log;
  engine::Host host;
};

TEST_F(PreferenceStoreTest, ValuesSurviveAReopen) {
  {
    PreferenceStore store(file);
    EXPECT_TRUE(store.persistent());
    store.SetInt("CurrentCoinNum", 1000);
    store.SetInt("min", INT_MIN);
    store.SetInt("max", INT_MAX);
    store.SetString("user_uuid", "0f8e-22");
    store.SetString("empty", "");
    store.SetInt("changed", 1);
    store.Commit();
    // The key was committed as an integer above. After the reopen it must read as text, and the
    // integer read must give its fallback.
    store.SetString("changed", "now text");
    store.SetInt("unflushed", 5);  // the destructor commits what is still pending
  }
  PreferenceStore store(file);
  EXPECT_EQ(store.GetInt("CurrentCoinNum"), 1000);
  EXPECT_EQ(store.GetInt("min"), INT_MIN);
  EXPECT_EQ(store.GetInt("max"), INT_MAX);
  EXPECT_EQ(store.GetString("user_uuid"), "0f8e-22");
  EXPECT_TRUE(store.HasKey("empty"));
  // The fallback differs from the stored value, so a store that took an empty string for a missing
  // key would fail here.
  EXPECT_EQ(store.GetString("empty", "fallback"), "");
  EXPECT_EQ(store.GetString("changed"), "now text");
  EXPECT_EQ(store.GetInt("changed", -1), -1);
  EXPECT_EQ(store.GetInt("unflushed"), 5);
  EXPECT_TRUE(log.lines.empty());
}

// The text "42" isn't parsed into a number, nor is the number 42 formatted as text: each read of
// the other type gives the fallback, while HasKey still reports the key as present.
TEST_F(PreferenceStoreTest, ReadsOfTheOtherTypeOrAMissingKeyGiveTheFallback) {
  PreferenceStore store(file);
  store.SetInt("number", 42);
  store.SetString("text", "42");
  struct Case {
    const char* key;
    int intRead;
    std::string stringRead;
    bool present;
  } cases[] = {
      {"number", 42, "fb", true},
      {"text", -7, "42", true},
      {"missing", -7, "fb", false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(store.GetInt(c.key, -7), c.intRead) << c.key;
    EXPECT_EQ(store.GetString(c.key, "fb"), c.stringRead) << c.key;
    EXPECT_EQ(store.HasKey(c.key), c.present) << c.key;
  }
}

TEST_F(PreferenceStoreTest, StoredValuesOfAnotherTypeAreIgnoredWithAWarningAndKeptInTheFile) {
  { PreferenceStore store(file); }
  {
    // The store above was opened and closed just to create the table. 9000000000 is beyond the int
    // maximum of 2147483647, and 1.5 is neither an integer nor text.
    RawDb raw(file);
    raw.Exec("INSERT INTO prefs(key, value) VALUES('real', 1.5), ('huge', 9000000000), ('ok', 3)");
  }
  {
    PreferenceStore store(file);
    EXPECT_FALSE(store.HasKey("real"));
    EXPECT_FALSE(store.HasKey("huge"));
    EXPECT_EQ(store.GetInt("ok"), 3);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "\"real\""));
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "\"huge\""));
    store.SetInt("ok", 4);
  }
  // The store has committed its change to "ok" by now, and the row it couldn't use must have
  // survived that commit.
  RawDb raw(file);
  EXPECT_EQ(raw.Value("real"), "1.5");
  EXPECT_EQ(raw.Value("ok"), "4");
}

TEST_F(PreferenceStoreTest, KeysAndValuesWithQuotesAndChineseTextRoundTripAsData) {
  // The key with a nul needs its length of 10 given (3 + 1 + 6), or the string would end after
  // "nul". The empty string is a valid key too.
  const std::vector<std::string> keys = {
      "IsAgree",
      "广告参数SO",
      "特殊屏蔽SO 的 \"值\"",
      "it's",
      "x'); DROP TABLE prefs; --",
      "\"; DELETE FROM prefs; --",
      std::string("nul\0inside", 10),
      "",
  };
  {
    PreferenceStore store(file);
    for (size_t i = 0; i < keys.size(); ++i) store.SetString(keys[i], keys[i] + "=值" + std::to_string(i));
    ASSERT_TRUE(store.Flush());
  }
  PreferenceStore store(file);
  for (size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(store.GetString(keys[i]), keys[i] + "=值" + std::to_string(i)) << i;
  RawDb raw(file);
  // Eight rows for eight keys: no two were merged, for instance by cutting one at its nul, and
  // none of the SQL inside the keys was run.
  EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs"), std::to_string(keys.size()));
  EXPECT_EQ(raw.Value("广告参数SO"), "广告参数SO=值1");
}

TEST_F(PreferenceStoreTest, DeleteAllClearsMemoryAtOnceAndTheFileAtTheNextCommit) {
  PreferenceStore store(file);
  store.SetInt("a", 1);
  store.SetString("b", "two");
  store.SetInt("c", 3);
  store.Commit();
  store.DeleteKey("c");
  store.Commit();
  RawDb raw(file);
  EXPECT_EQ(raw.Value("c"), std::nullopt);

  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("b"));
  // Read through the second connection, which sees what is committed and not what the store holds
  // in memory.
  EXPECT_EQ(raw.Value("a"), "1") << "the file changes only at the commit";
  store.SetInt("after", 9);  // set after DeleteAll in the same frame: kept
  store.Commit();
  // One row in total shows that "a" and "b" went in the same commit that wrote "after".
  EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs"), "1");
  EXPECT_EQ(raw.Value("after"), "9");
}

TEST_F(PreferenceStoreTest, EachCommitWritesAllItsChangesInOneTransaction) {
  PreferenceStore store(file);
  const fs::path wal = file.string() + "-wal";
  store.SetInt("seed", 1);
  store.Commit();
  // A baseline, since creating the table may itself have added commits. The comparisons below hold
  // as long as the log isn't restarted in between, because a restart would begin the count again.
  int before = WalCommits(wal);
  ASSERT_GT(before, 0) << "the store keeps a write-ahead log";

  // Four changes, two of them to the same key and one a deletion, must add a single commit frame.
  store.SetInt("a", 1);
  store.SetString("b", "x");
  store.SetInt("a", 2);
  store.DeleteKey("seed");
  store.Commit();
  EXPECT_EQ(WalCommits(wal), before + 1);

  store.Commit();
  store.SetInt("a", 2);  // unchanged value: nothing to write
  store.Commit();
  EXPECT_EQ(WalCommits(wal), before + 1);

  // Clearing and the write that follows it share one transaction, so no reader can find the table
  // empty in between.
  store.DeleteAll();
  store.SetInt("c", 3);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(WalCommits(wal), before + 2);
}

TEST_F(PreferenceStoreTest, HostCommitsWritesToTheFileAtTheEndOfTheFrame) {
  host.prefs = std::make_unique<PreferenceStore>(file);
  host.prefs->SetInt("game_time", 61);
  RawDb raw(file);
  // The second connection finds nothing yet, because the write is still in memory until
  // Host::Frame ends.
  EXPECT_EQ(raw.Value("game_time"), std::nullopt);
  EXPECT_EQ(host.prefs->GetInt("game_time"), 61) << "reads see a write at once";
  host.Frame(1 / 60.0);
  EXPECT_EQ(raw.Value("game_time"), "61");
}

// A commit writes what changed since the last one and only that, whatever the store holds: a
// key set and then deleted before the commit, or deleted and set again, ends as memory says.
TEST_F(PreferenceStoreTest, ACommitWritesTheChangedKeysAmongManyAsMemoryHoldsThem) {
  {
    PreferenceStore store(file);
    for (int i = 0; i < 200; ++i) store.SetInt("k" + std::to_string(i), i);
    store.Commit();
    // From here to the commit: k7 simply changes, "fresh" comes and goes without reaching the
    // file, k9 is deleted and set again to end as 90, and k11 is changed and then deleted, so its
    // row must go.
    store.SetInt("k7", 70);
    store.SetString("fresh", "new");
    store.DeleteKey("fresh");
    store.DeleteKey("k9");
    store.SetInt("k9", 90);
    store.SetInt("k11", 110);
    store.DeleteKey("k11");
    store.Commit();
  }
  {
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetInt("k7"), 70);
    EXPECT_EQ(reopened.GetInt("k9"), 90);
    EXPECT_EQ(reopened.GetInt("k199"), 199);
    EXPECT_FALSE(reopened.HasKey("fresh"));
    EXPECT_FALSE(reopened.HasKey("k11"));
    // Set before DeleteAll in the same batch, so it must vanish with the rest, while k13, set
    // after it, stays.
    reopened.SetInt("k12", 120);
    reopened.DeleteAll();
    reopened.SetInt("k13", 130);
    reopened.Commit();
    reopened.SetInt("k13", 131);
    reopened.Commit();
  }
  PreferenceStore last(file);
  EXPECT_EQ(last.GetInt("k13"), 131);
  EXPECT_FALSE(last.HasKey("k12"));
  EXPECT_FALSE(last.HasKey("k0"));
}

TEST_F(PreferenceStoreTest, FailedCommitLogsOnceAndKeepsItsChangesForTheNextCommit) {
  PreferenceStore store(file);
  store.SetInt("kept", 1);
  store.Commit();
  RawDb locker(file);
  // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first write and
  // let the store's commits through.
  locker.Exec("BEGIN IMMEDIATE");  // another writer holds the lock
  store.SetInt("kept", 2);
  store.SetString("new", "n");
  // The first of three failing attempts. Together they must log one error, while Flush still
  // reports its own failure through its result.
  store.Commit();
  EXPECT_FALSE(store.Flush());
  store.Commit();
  int errors = 0;
  for (auto& line : log.lines)
    errors += line.level == engine::LogLevel::Error && line.text.find(file.string()) != std::string::npos;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(store.GetInt("kept"), 2);
  // Releases the lock. The Flush below sets nothing new, so what it writes are the changes kept
  // from the failed attempts.
  locker.Exec("ROLLBACK");

  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(locker.Value("kept"), "2");
  EXPECT_EQ(locker.Value("new"), "n");
}

// Ways a file can be unusable as a store; each is moved aside and replaced.
struct Damage {
  const char* name;
  // Called with a path in an empty folder, and must leave the unusable file there with its own
  // connections closed.
  std::function<void(const fs::path&)> make;
};

// The order matters for the first entry: ASecondDamagedFileKeepsTheFirstOneAside uses it by index
// and expects its contents to begin with "xxx".
const Damage kDamages[] = {
    {"text", [](const fs::path& f) { WriteFile(f, std::string(3000, 'x') + "\nnot a database\n"); }},
    {"header then noise",
     [](const fs::path& f) {
       // The length of 16 includes the closing nul, which belongs to the SQLite signature. Without
       // it the constructor would stop at 15 bytes.
       std::string bytes("SQLite format 3\0", 16);
       // A fixed seed gives the same noise on every run.
       std::mt19937 noise(7);
       while (bytes.size() < 8192) bytes += static_cast<char>(noise());
       WriteFile(f, bytes);
     }},
    {"scribbled table page",
     [](const fs::path& f) {
       {
         // The inner block closes the store first, so the values are committed before the file is
         // read. 300 values of 40 bytes are 12,000 bytes, enough to fill more than two 4096-byte
         // blocks.
         PreferenceStore store(f);
         for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), std::string(40, 'v'));
       }
       std::string bytes = ReadFile(f);
       ASSERT_GT(bytes.size(), 8192u);
       // Overwrites bytes 4096 to 8191 and leaves the file header intact, so the damage can't be
       // recognized from the first bytes alone.
       std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\x5a');
       WriteFile(f, bytes);
     }},
    {"foreign table",
     [](const fs::path& f) {
       RawDb raw(f);
       // The table has the expected name but lacks the key and value columns.
       raw.Exec("CREATE TABLE prefs(name TEXT, amount REAL)");
     }},
    // What a store cut short leaves; a fresh file always holds its table.
    {"empty file", [](const fs::path& f) { WriteFile(f, ""); }},
    {"another program's database",
     [](const fs::path& f) {
       // A healthy SQLite file without a prefs table: it must be moved aside whole, not have a
       // table added to it.
       RawDb raw(f);
       raw.Exec("CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 12)");
     }},
};

// The file under a running store: each change is noticed at the next commit, and the store is
// written afresh from memory, so nothing saved before or after is lost.
TEST_F(PreferenceStoreTest, AFileDeletedReplacedOrCutShortWhileRunningIsWrittenAfreshFromMemory) {
  const std::pair<const char*, std::function<void(const fs::path&)>> changes[] = {
      {"deleted", [](const fs::path& f) { fs::remove(f); }},
      {"deleted with its log",
       [](const fs::path& f) {
         for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(f.string() + suffix);
       }},
      {"cut to nothing", [](const fs::path& f) { fs::resize_file(f, 0); }},
      {"cut short", [](const fs::path& f) { fs::resize_file(f, 4096); }},
      {"replaced",
       [](const fs::path& f) {
         // The rename puts a different file under the path, while a connection already open still
         // refers to the old one.
         WriteFile(f.string() + ".new", "another file");
         fs::rename(f.string() + ".new", f);
       }},
      {"overwritten",
       [](const fs::path& f) {
         // Opening for both input and output doesn't truncate, so the first 16 bytes change and
         // the rest of the file stays.
         std::fstream out(f, std::ios::in | std::ios::out | std::ios::binary);
         out.write("garbage!garbage!", 16);
       }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    log.Clear();
    {
      PreferenceStore store(file, /*checkpointPages=*/1);
      for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(40, 'v'));
      store.SetInt("CurrentCoinNum", 51'000);
      ASSERT_TRUE(store.Flush());
      store.WaitForCheckpoint();  // the pages in the database file, the log short
      change(file);
      // The one change pending after the damage. The 200 other keys were already saved, so finding
      // key199 after the reopen proves that the whole memory was written and not just this change.
      store.SetInt("CurrentCoinNum", 52'000);
      EXPECT_TRUE(store.Flush());
      EXPECT_TRUE(Logged(engine::LogLevel::Error, "while the game ran"))
          << (log.lines.empty() ? "" : log.lines.back().text);
      EXPECT_TRUE(store.Close());
    }
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetInt("CurrentCoinNum"), 52'000);
    EXPECT_EQ(reopened.GetString("key199"), std::string(40, 'v'));
  }
  // Relies on "overwritten" being the last case, since the folder is wiped at the start of each
  // round and not after the last.
  EXPECT_EQ(ReadFile(file.string() + ".corrupt").substr(0, 8), "garbage!") << "what was there is kept aside";

  // With nothing to save the loss is still found within a second of frames.
  PreferenceStore store(file);
  store.SetInt("CurrentCoinNum", 53'000);
  ASSERT_TRUE(store.Flush());
  fs::remove(file);
  // Sixty commits with nothing pending stand for one second of frames at 60 per second.
  for (int frame = 0; frame < 60; ++frame) store.Commit();
  EXPECT_EQ(RawDb(file).Value("CurrentCoinNum"), "53000");
}

TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideWithAnErrorAndAFreshStoreStarts) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Without this, an error logged for the previous kind of damage would satisfy the check for
    // the next one.
    log.Clear();
    damage.make(file);
    const std::string original = ReadFile(file);
    {
      PreferenceStore store(file);
      EXPECT_TRUE(Logged(engine::LogLevel::Error, file.string()));
      // Compared inside EXPECT_TRUE, so a failure doesn't print kilobytes of binary data.
      EXPECT_TRUE(ReadFile(file.string() + ".corrupt") == original) << "moved aside unchanged";
      EXPECT_TRUE(store.persistent());
      // Matters for the scribbled page, whose file did hold key1: the new store starts empty and
      // takes over no rows from the damaged one.
      EXPECT_FALSE(store.HasKey("key1"));
      store.SetInt("fresh", 1);
    }
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetInt("fresh"), 1);
  }
}

TEST_F(PreferenceStoreTest, ASecondDamagedFileKeepsTheFirstOneAside) {
  kDamages[0].make(file);
  { PreferenceStore store(file); }
  // The first store has already put a fresh database at this path, and this overwrites it. The
  // second file must get the name with ".1" and not replace the earlier copy.
  WriteFile(file, "second damaged file");
  PreferenceStore store(file);
  EXPECT_EQ(ReadFile(file.string() + ".corrupt").substr(0, 3), "xxx");
  EXPECT_EQ(ReadFile(file.string() + ".corrupt.1"), "second damaged file");
  EXPECT_TRUE(store.persistent());
}

TEST_F(PreferenceStoreTest, StoreThatCannotBeCreatedWorksInMemory) {
  WriteFile(dir / "plain", "a file, not a folder");
  // A regular file stands where a folder is needed, so nothing can be created at this path.
  const fs::path impossible = dir / "plain" / "prefs.db";
  PreferenceStore store(impossible);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, impossible.string()));
  EXPECT_FALSE(store.persistent());
  store.SetInt("IsAgree", 1);
  store.Commit();
  EXPECT_EQ(store.GetInt("IsAgree"), 1);
  EXPECT_FALSE(store.Flush()) << "nothing is safe in a file";
  EXPECT_EQ(ReadFile(dir / "plain"), "a file, not a folder");
}

TEST_F(PreferenceStoreTest, EmptyPathGivesAMemoryStore) {
  PreferenceStore store;
  store.SetString("k", "v");
  store.DeleteAll();
  store.SetInt("k", 2);
  EXPECT_EQ(store.GetInt("k"), 2);
  // Succeeds although nothing is written, because no file was asked for. A store whose given path
  // fails returns false instead, as the test above shows.
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(store.persistent());
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(PreferenceStoreTest, ObserverSeesEveryOperation) {
  PreferenceStore store(file);
  std::vector<std::string> seen;
  // Joins the three arguments with bars, so that an empty key or value still shows in the
  // comparison.
  store.onChange = [&](std::string_view op, std::string_view key, std::string_view value) {
    seen.push_back(std::string(op) + "|" + std::string(key) + "|" + std::string(value));
  };
  store.SetInt("n", -12);
  store.SetString("名字", "值");
  store.DeleteKey("n");
  store.DeleteAll();
  store.Flush();
  // Integers arrive as decimal text, deletions have an empty value, and a flush has no key but
  // gives its outcome as the value.
  EXPECT_EQ(seen, (std::vector<std::string>{"set|n|-12", "set|名字|值", "delete|n|", "delete_all||", "flush||saved"}));
}

TEST_F(PreferenceStoreTest, BackgroundCheckpointCopiesTheLogIntoTheDatabaseFile) {
  PreferenceStore store(file, /*checkpointPages=*/1);
  // Twenty commits with a threshold of one page give the background pass work while the store
  // keeps writing; the last value is 19.
  for (int i = 0; i < 20; ++i) {
    store.SetInt("counter", i);
    store.Commit();
  }
  store.SetString("last", "written");
  store.Commit();
  // The copy below must not be taken while a pass is still writing pages into the file.
  store.WaitForCheckpoint();
  store.Commit();  // collects a failed pass's error, if any
  EXPECT_FALSE(Logged(engine::LogLevel::Error, "checkpoint")) << log.lines.back().text;
  // The database file alone, without its log, holds the values.
  const fs::path copy = dir / "copy.db";
  // The new name has no log beside it, so SQLite can't fill in values from one when the copy is
  // opened.
  fs::copy_file(file, copy);
  RawDb raw(copy);
  EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(raw.Value("counter"), "19");
  EXPECT_EQ(raw.Value("last"), "written");
}

}  // namespace
