// The map in memory is what every read sees; entries marked dirty, the keys deleted and a pending
// "delete all" are what the next commit writes, in one transaction, with prepared statements.
#include "engine/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "engine/Log.h"
#include "engine/PrivateFiles.h"
#include "engine/prefs/WalCheckpointer.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

using Value = std::variant<int, std::string>;

struct Entry {
  Value value;
  bool dirty = false;  // not yet in the file
};

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// A damaged file is moved aside and replaced; any other failure (no permission, no space,
// locked by another process) leaves the file untouched and the store in memory.
enum class OpenResult { Ok, Damaged, Failed };

OpenResult Classify(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? OpenResult::Damaged : OpenResult::Failed;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  std::string name = file.native();
  name += suffix;
  return name;
}

// Step, then reset so the statement can run again; DONE and ROW read as SQLITE_OK.
int Run(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Renames the damaged file to the first free "<file>.corrupt", "<file>.corrupt.1", ..., so an
// earlier damaged file is kept too. Its log and index belong to it and move with it, so that
// nothing of the old file is ever read as part of the fresh one.
std::optional<fs::path> MoveAside(const fs::path& file, std::error_code& ec) {
  std::optional<fs::path> aside;
  for (int n = 0; n < 1000 && !aside; ++n) {
    fs::path candidate = WithSuffix(file, n == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(n));
    fs::file_status status = fs::symlink_status(candidate, ec);
    if (status.type() == fs::file_type::not_found) {
      aside = candidate;
    } else if (ec) {
      return std::nullopt;
    }
  }
  if (!aside) {
    ec = std::make_error_code(std::errc::file_exists);
    return std::nullopt;
  }
  fs::rename(file, *aside, ec);
  if (ec) return std::nullopt;
  for (std::string_view sidecar : {"-wal", "-shm"}) {
    std::error_code sidecarError;
    fs::path from = WithSuffix(file, sidecar);
    if (fs::exists(fs::symlink_status(from, sidecarError))) {
      fs::rename(from, WithSuffix(*aside, sidecar), sidecarError);
      if (sidecarError) fs::remove(from, sidecarError);
    }
  }
  ec.clear();
  return aside;
}

// A URI naming the file, for open flags only a URI can give ("immutable").
std::string FileUri(const fs::path& file) {
  std::string uri = "file:";
  for (unsigned char c : fs::absolute(file).string()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

bool NonEmptyFile(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec) && fs::file_size(file, ec) > 0 && !ec;
}

// What the file at path has become while the store held it open, or nothing while it is still
// the store's: gone, another file in its place, cut short, or overwritten. knownSize is the
// largest size seen so far (the file of a store never shrinks: nothing vacuums it).
std::optional<std::string> FileChange(sqlite3* db, const fs::path& file, int64_t& knownSize) {
  int moved = 0;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec)) ? "was replaced by another file" : "was deleted";
  }
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? std::optional<std::string>("was deleted") : std::nullopt;  // else: cannot tell
  struct stat status {};
  char header[16] = {};
  const bool statted = fstat(fd, &status) == 0;
  const ssize_t got = pread(fd, header, sizeof header, 0);
  close(fd);
  if (!statted || got < 0) return std::nullopt;
  if (status.st_size < knownSize) return "was cut short (" + std::to_string(status.st_size) + " bytes)";
  if (got != static_cast<ssize_t>(sizeof header) || std::memcmp(header, "SQLite format 3", sizeof header) != 0)
    return "was overwritten";
  knownSize = status.st_size;
  return std::nullopt;
}

}  // namespace

struct PreferenceStore::Impl {
  fs::path file;
  int checkpointPages = kCheckpointPages;
  int MaxLogPages() const { return std::max(kMaxLogPages, 2 * checkpointPages); }
  using Values = std::map<std::string, Entry, std::less<>>;
  Values values;
  // The dirty entries, so that a commit costs what changed, not what the store holds.
  std::vector<Values::iterator> dirtyEntries;
  std::set<std::string, std::less<>> deleted;  // keys to delete from the file at the next commit
  bool clearFile = false;                      // DeleteAll since the last commit
  bool pending = false;                        // anything for the next commit
  bool failing = false;                        // the last commit failed (logged once per run)
  bool warned = false;                         // onCannotSave has been told
  bool closed = false;                         // Close has run
  bool checkpointFailing = false;              // the last checkpoint failed (logged once per run)
  Backing backing = Backing::Memory;
  int64_t knownSize = 0;                  // of the database file, for FileChange
  int logPages = 0;                       // in the log after the last commit
  int waitAtPages = kMaxLogPages;         // the log's length that makes KeepLogShort wait
  bool createdEmpty = false;              // Open made the file (removed again if it stays empty)
  static constexpr int kLookFrames = 60;  // idle frames between looks at the file
  int framesUntilLook = kLookFrames;
  int retryGap = 0;  // frames between attempts while failing
  int retryIn = 0;   // frames until the next attempt
  std::string lastError;
  int lastCode = 0;  // SQLite's code of the last failed commit
  std::function<void()>* onCannotSave = nullptr;

  sqlite3* db = nullptr;
  Statement begin, commit, rollback, upsert, erase, eraseAll;
  std::unique_ptr<WalCheckpointer> checkpointer;

  ~Impl() { Close(); }

  OpenResult Open(std::string& reason, bool fresh = false);
  bool OpenReadOnly(std::string& reason);
  bool Rebuild(const std::string& change);
  void KeepLogShort();
  OpenResult Load(std::string& reason);
  OpenResult PrepareStatements(std::string& reason);
  OpenResult Prepare(Statement& statement, const char* sql, std::string& reason);
  OpenResult QueryText(const char* sql, std::string& text, std::string& reason);
  void Close();
  bool CommitPending(bool now);
  void CannotSave();
  int WriteChanges();
  void ReportCheckpointError();
  void CheckpointOutcome(int rc);
  void Changed(Values::iterator entry) {
    if (!entry->second.dirty) {
      entry->second.dirty = true;
      dirtyEntries.push_back(entry);
    }
    pending = true;
  }
  void Erase(Values::iterator entry) {
    if (entry->second.dirty) std::erase(dirtyEntries, entry);
    values.erase(entry);
  }
  void EraseAllValues() {
    values.clear();
    dirtyEntries.clear();
  }

  static int OnWalCommit(void* context, sqlite3*, const char*, int pages) {
    auto* impl = static_cast<Impl*>(context);
    impl->logPages = pages;
    if (pages >= impl->checkpointPages && impl->checkpointer) impl->checkpointer->Request();
    return SQLITE_OK;
  }
};

OpenResult PreferenceStore::Impl::Prepare(Statement& statement, const char* sql, std::string& reason) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  statement.reset(raw);
  if (rc == SQLITE_OK) return OpenResult::Ok;
  reason = sqlite3_errmsg(db);
  // SQLITE_ERROR at prepare time: the table is there but not in the shape this store reads.
  return (rc & 0xff) == SQLITE_ERROR ? OpenResult::Damaged : Classify(rc);
}

// The first column of the first row of a statement without parameters (a pragma's answer).
OpenResult PreferenceStore::Impl::QueryText(const char* sql, std::string& text, std::string& reason) {
  Statement statement;
  if (OpenResult r = Prepare(statement, sql, reason); r != OpenResult::Ok) return Classify(sqlite3_errcode(db));
  int rc = sqlite3_step(statement.get());
  if (rc != SQLITE_ROW) {
    reason = rc == SQLITE_DONE ? std::string("no answer") : sqlite3_errmsg(db);
    return rc == SQLITE_DONE ? OpenResult::Damaged : Classify(rc);
  }
  auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
  text = answer ? answer : "";
  return OpenResult::Ok;
}

// fresh: a new file for the values in memory (they are kept, and nothing is loaded).
OpenResult PreferenceStore::Impl::Open(std::string& reason, bool fresh) {
  if (!fresh) EraseAllValues();
  std::error_code ec;
  if (file.has_parent_path()) CreatePrivateFolder(file.parent_path(), ec);  // a failure shows at open
  // An empty file is what is left of a store cut short (a fresh file always holds its table),
  // unless its log still holds the pages.
  if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec && !NonEmptyFile(WithSuffix(file, "-wal"))) {
    reason = "the file is empty";
    return OpenResult::Damaged;
  }
  createdEmpty = CreatePrivateFile(file, ec);  // SQLite gives its log and index the file's mode
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return Classify(rc);
  }
  // Another process in the middle of a transaction (a backup, a second tool) is waited for.
  sqlite3_busy_timeout(db, kOpenBusyMilliseconds);
  if (sqlite3_db_readonly(db, "main") == 1) {
    reason = "the file is read-only";
    return OpenResult::Failed;
  }

  std::string verdict;
  if (OpenResult r = QueryText("PRAGMA quick_check", verdict, reason); r != OpenResult::Ok) return r;
  if (verdict != "ok") {
    reason = "quick_check: " + verdict;
    return OpenResult::Damaged;
  }
  // A table that is there is read, and its shape checked, before anything writes to the file,
  // so a file that turns out unreadable is moved aside as it was.
  std::string tables;
  if (OpenResult r =
          QueryText("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", tables, reason);
      r != OpenResult::Ok)
    return r;
  const bool existed = tables != "0";
  std::string others;
  if (OpenResult r = QueryText(
          "SELECT count(*) FROM sqlite_schema WHERE name <> 'prefs' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", others,
          reason);
      r != OpenResult::Ok)
    return r;
  if (others != "0") {
    reason = "it is another program's database";
    return OpenResult::Damaged;
  }
  if (existed) {
    if (OpenResult r = PrepareStatements(reason); r != OpenResult::Ok) return r;
    if (OpenResult r = Load(reason); r != OpenResult::Ok) return r;
  } else {
    // Before WAL mode, so that the table's pages are in the database file and a checkpoint never
    // has to grow it on a disk the log has filled.
    rc = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      reason = sqlite3_errmsg(db);
      return Classify(rc);
    }
  }

  std::string mode;
  if (OpenResult r = QueryText("PRAGMA journal_mode=WAL", mode, reason); r != OpenResult::Ok) return r;
  if (mode != "wal")
    Log::Warning("PreferenceStore: " + file.string() +
                 " cannot use a write-ahead log; commits will sync on the main thread");
  // NORMAL in WAL mode: a commit only writes the log, which a killed process cannot lose.
  // The log restarts from its beginning after a complete checkpoint; past this size it is cut
  // back then, so a run that once grew it does not keep the disk space.
  const std::string sizeLimit = "PRAGMA journal_size_limit=" + std::to_string(int64_t{MaxLogPages()} * 4096) + ";";
  // A store that is there needs no write to open, so a lock held by another process does not stop it.
  rc = sqlite3_exec(db, (sizeLimit + "PRAGMA synchronous=NORMAL;").c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    reason = sqlite3_errmsg(db);
    return Classify(rc);
  }
  sqlite3_busy_timeout(db, kCommitBusyMilliseconds);
  if (!existed)
    if (OpenResult r = PrepareStatements(reason); r != OpenResult::Ok) return r;

  // Checkpoints belong to the background thread: none on this connection's commits.
  sqlite3_wal_autocheckpoint(db, 0);
  sqlite3_wal_hook(db, &Impl::OnWalCommit, this);
  try {
    checkpointer = std::make_unique<WalCheckpointer>(file);
  } catch (const std::system_error& error) {
    Log::Warning("PreferenceStore: no thread for background checkpoints of " + file.string() + " (" + error.what() +
                 "); the game's own thread checkpoints");
  }
  knownSize = 0;
  FileChange(db, file, knownSize);
  backing = Backing::File;
  return OpenResult::Ok;
}

// The saved values, read through a connection that writes nothing: first an ordinary read-only
// one, then one that takes the database file as it is (it needs neither a lock nor a log index,
// which a read-only folder or another process's exclusive lock denies). True when they were read.
bool PreferenceStore::Impl::OpenReadOnly(std::string& reason) {
  if (!fs::exists(file)) return false;
  const bool hasLog = NonEmptyFile(WithSuffix(file, "-wal"));
  for (bool asItIs : {false, true}) {
    Close();
    EraseAllValues();
    const std::string name = asItIs ? FileUri(file) + "?immutable=1" : file.string();
    int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | (asItIs ? SQLITE_OPEN_URI : 0), nullptr);
    std::string verdict, tables, why;
    if (rc == SQLITE_OK && QueryText("PRAGMA quick_check", verdict, why) == OpenResult::Ok && verdict == "ok" &&
        QueryText("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", tables, why) ==
            OpenResult::Ok &&
        (tables == "0" || Load(why) == OpenResult::Ok)) {
      Close();
      if (asItIs && hasLog)
        Log::Warning("PreferenceStore: " + file.string() +
                     " was read without its log: changes made since its last checkpoint are not seen");
      return true;
    }
    if (rc != SQLITE_OK) why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    reason = why;
  }
  Close();
  EraseAllValues();
  return false;
}

// The file is no longer the store's: what is at its path now is moved aside (the store's own log
// and index go, their values are in memory), and a fresh store is written from memory.
bool PreferenceStore::Impl::Rebuild(const std::string& change) {
  const std::string name = file.string();
  Close();
  std::error_code ec;
  for (const char* sidecar : {"-wal", "-shm"}) fs::remove(WithSuffix(file, sidecar), ec);
  std::string moved;
  if (fs::exists(fs::symlink_status(file, ec))) {
    std::optional<fs::path> aside = MoveAside(file, ec);
    moved = aside ? "; what is there now is moved to " + aside->string()
                  : "; what is there now cannot be moved aside (" + ec.message() + ")";
  }
  Log::Error("PreferenceStore: " + name + " " + change + " while the game ran" + moved +
             "; writing a fresh store from the values in memory");
  std::string reason;
  if (Open(reason, /*fresh=*/true) != OpenResult::Ok) {
    Close();
    lastError = "cannot write a fresh store to " + name + " (" + reason + ")";
    Log::Error("PreferenceStore: " + lastError + "; preferences are kept in memory only");
    return false;
  }
  dirtyEntries.clear();
  for (auto it = values.begin(); it != values.end(); ++it) {
    it->second.dirty = true;
    dirtyEntries.push_back(it);
  }
  deleted.clear();
  clearFile = false;
  pending = true;
  return true;
}

// Past kMaxLogPages the background checkpoints are not keeping up (commits come faster than a
// pass copies them, so no pass ever finishes the log): this thread waits, between two commits,
// for a pass that copies every frame and starts the log over; the syncs stay on the background
// thread. Without a thread every checkpoint runs here.
void PreferenceStore::Impl::KeepLogShort() {
  if (checkpointer) {
    // A reader of another process may hold the log; then the next wait comes only after as
    // many pages again, so such a reader costs a wait per kMaxLogPages, not one per commit.
    if (logPages < MaxLogPages()) {
      waitAtPages = MaxLogPages();
    } else if (logPages >= waitAtPages) {
      checkpointer->RestartAndWait();
      waitAtPages = logPages + MaxLogPages();
    }
    return;
  }
  if (logPages < checkpointPages) return;
  const bool behind = logPages >= MaxLogPages();
  int rc = sqlite3_wal_checkpoint_v2(db, "main", behind ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE,
                                     nullptr, nullptr);
  CheckpointOutcome(rc);
}

OpenResult PreferenceStore::Impl::PrepareStatements(std::string& reason) {
  const std::pair<Statement*, const char*> statements[] = {
      {&begin, "BEGIN IMMEDIATE"},
      {&commit, "COMMIT"},
      {&rollback, "ROLLBACK"},
      {&upsert, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&erase, "DELETE FROM prefs WHERE key = ?1"},
      {&eraseAll, "DELETE FROM prefs"},
  };
  for (auto& [statement, sql] : statements)
    if (OpenResult r = Prepare(*statement, sql, reason); r != OpenResult::Ok) return r;
  return OpenResult::Ok;
}

OpenResult PreferenceStore::Impl::Load(std::string& reason) {
  Statement select;
  if (OpenResult r = Prepare(select, "SELECT key, value FROM prefs", reason); r != OpenResult::Ok) return r;
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select.get(), 0)));
    int type = sqlite3_column_type(select.get(), 1);
    sqlite3_int64 number = type == SQLITE_INTEGER ? sqlite3_column_int64(select.get(), 1) : 0;
    if (type == SQLITE_INTEGER && number >= INT_MIN && number <= INT_MAX) {
      values.insert_or_assign(std::move(key), Entry{static_cast<int>(number)});
    } else if (type == SQLITE_TEXT) {
      auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
      values.insert_or_assign(std::move(key),
                              Entry{std::string(text, static_cast<size_t>(sqlite3_column_bytes(select.get(), 1)))});
    } else {
      // Left in the file untouched; the game reads the key as absent.
      Log::Warning("PreferenceStore: ignoring the stored value of \"" + key + "\" in " + file.string() +
                   ": neither a 32-bit integer nor text");
    }
  }
  if (rc != SQLITE_DONE) {
    reason = sqlite3_errmsg(db);
    return Classify(rc);
  }
  return OpenResult::Ok;
}

void PreferenceStore::Impl::Close() {
  checkpointer.reset();  // joins the thread before its file goes away
  for (Statement* statement : {&begin, &commit, &rollback, &upsert, &erase, &eraseAll}) statement->reset();
  if (db) sqlite3_close_v2(db);
  db = nullptr;
}

int PreferenceStore::Impl::WriteChanges() {
  int rc = clearFile ? Run(eraseAll.get()) : SQLITE_OK;
  for (auto it = deleted.begin(); rc == SQLITE_OK && it != deleted.end(); ++it) {
    rc = BindText(erase.get(), 1, *it);
    if (rc == SQLITE_OK) rc = Run(erase.get());
  }
  for (auto dirty = dirtyEntries.begin(); rc == SQLITE_OK && dirty != dirtyEntries.end(); ++dirty) {
    Values::iterator it = *dirty;
    rc = BindText(upsert.get(), 1, it->first);
    if (rc != SQLITE_OK) break;
    if (auto* number = std::get_if<int>(&it->second.value))
      rc = sqlite3_bind_int(upsert.get(), 2, *number);
    else
      rc = BindText(upsert.get(), 2, std::get<std::string>(it->second.value));
    if (rc == SQLITE_OK) rc = Run(upsert.get());
  }
  sqlite3_clear_bindings(upsert.get());
  sqlite3_clear_bindings(erase.get());
  return rc;
}

bool PreferenceStore::Impl::CommitPending(bool now) {
  if (!db) return false;  // a fresh store could not be written after the file was lost
  ReportCheckpointError();
  // With nothing to write the file is still looked at now and then, so that its loss is said and
  // mended while the game runs, not at its end.
  const bool look = now || pending || --framesUntilLook <= 0;
  if (!look) return true;
  if (!now && pending && retryIn > 0) {
    --retryIn;
    return false;
  }
  framesUntilLook = kLookFrames;
  if (auto change = FileChange(db, file, knownSize)) {
    if (!Rebuild(*change)) {
      CannotSave();
      return false;
    }
  }
  if (!pending) return true;
  int rc = Run(begin.get());
  if (rc == SQLITE_OK) rc = WriteChanges();
  if (rc == SQLITE_OK) rc = Run(commit.get());
  if (rc != SQLITE_OK) {
    lastError = sqlite3_errmsg(db);
    lastCode = rc;
    if (!sqlite3_get_autocommit(db)) Run(rollback.get());
    // A log that filled the disk (or a file size limit) is freed by a checkpoint: once the log
    // is all copied back, the next commit starts it over in the space it already holds.
    if (checkpointer) checkpointer->Request();
    // One line per run of failures keeps the log readable.
    if (!failing)
      Log::Error("PreferenceStore: commit to " + file.string() + " failed (" + lastError +
                 "); changes kept in memory and retried");
    failing = true;
    retryGap = std::min(retryGap == 0 ? 1 : retryGap * 2, kMaxRetryGapFrames);
    retryIn = retryGap;
    CannotSave();
    return false;
  }
  KeepLogShort();
  for (Values::iterator entry : dirtyEntries) entry->second.dirty = false;
  dirtyEntries.clear();
  deleted.clear();
  clearFile = false;
  pending = false;
  if (failing) Log::Info("PreferenceStore: commits to " + file.string() + " succeed again");
  failing = false;
  retryGap = retryIn = 0;
  lastError.clear();
  return true;
}

void PreferenceStore::Impl::CannotSave() {
  if (warned || !onCannotSave || !*onCannotSave) return;
  warned = true;
  (*onCannotSave)();
}

void PreferenceStore::Impl::ReportCheckpointError() {
  if (!checkpointer) return;
  const int rc = checkpointer->TakeError();
  const bool succeeded = checkpointer->TakeSuccess();
  if (rc != SQLITE_OK || succeeded) CheckpointOutcome(rc);
}

// One line per run of failures, as for commits.
void PreferenceStore::Impl::CheckpointOutcome(int rc) {
  if ((rc & 0xff) == SQLITE_BUSY) return;  // contention with the other connection: tried again
  if (rc == SQLITE_OK) {
    if (checkpointFailing) Log::Info("PreferenceStore: checkpoints of " + file.string() + " succeed again");
    checkpointFailing = false;
    return;
  }
  if (!checkpointFailing)
    Log::Error("PreferenceStore: checkpoint of " + file.string() + " failed (" + sqlite3_errstr(rc) + "); tried again");
  checkpointFailing = true;
}

PreferenceStore::PreferenceStore(fs::path file, int checkpointPages) : impl_(std::make_unique<Impl>()) {
  impl_->file = std::move(file);
  impl_->checkpointPages = checkpointPages;
  impl_->onCannotSave = &onCannotSave;
  if (impl_->file.empty()) return;
  const std::string name = impl_->file.string();
  std::string reason;
  OpenResult result = impl_->Open(reason);
  if (result == OpenResult::Damaged) {
    impl_->Close();
    std::error_code ec;
    std::optional<fs::path> aside = MoveAside(impl_->file, ec);
    if (!aside) {
      Log::Error("PreferenceStore: " + name + " is damaged (" + reason + ") and cannot be moved aside (" +
                 ec.message() + "); preferences are kept in memory only");
      impl_->EraseAllValues();
      impl_->backing = Backing::Unsaved;
      return;
    }
    Log::Error("PreferenceStore: " + name + " is damaged (" + reason + "); moved to " + aside->string() +
               ", starting a fresh store");
    result = impl_->Open(reason);
  }
  if (result != OpenResult::Ok) {
    impl_->Close();
    impl_->EraseAllValues();
    std::error_code ec;
    // An empty file left by this failed open would read as a damaged store at the next start.
    if (impl_->createdEmpty && fs::file_size(impl_->file, ec) == 0 && !ec) fs::remove(impl_->file, ec);
    std::string readReason;
    if (result == OpenResult::Failed && impl_->OpenReadOnly(readReason)) {
      impl_->backing = Backing::ReadOnly;
      impl_->lastError = "cannot open " + name + " for writing (" + reason + ")";
      Log::Error("PreferenceStore: cannot open " + name + " for writing (" + reason +
                 "); the saved values are read, changes are kept in memory only");
      return;
    }
    impl_->backing = Backing::Unsaved;
    impl_->lastError = "cannot open " + name + " (" + reason + ")";
    Log::Error("PreferenceStore: cannot open " + name + " (" + reason + "); preferences are kept in memory only");
  }
}

PreferenceStore::~PreferenceStore() {
  if (impl_->db) Close();
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return fallback;
  if (auto* number = std::get_if<int>(&it->second.value)) return *number;
  return fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return std::string(fallback);
  if (auto* text = std::get_if<std::string>(&it->second.value)) return *text;
  return std::string(fallback);
}

bool PreferenceStore::HasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

void PreferenceStore::SetInt(std::string_view key, int value) {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) {
    impl_->Changed(impl_->values.emplace(std::string(key), Entry{value}).first);
  } else if (auto* number = std::get_if<int>(&it->second.value); !number || *number != value) {
    it->second.value = value;
    impl_->Changed(it);
  }
  if (onChange) {
    char text[16];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    onChange("set", key, std::string_view(text, static_cast<size_t>(end - text)));
  }
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) {
    impl_->Changed(impl_->values.emplace(std::string(key), Entry{std::string(value)}).first);
  } else if (auto* text = std::get_if<std::string>(&it->second.value)) {
    if (*text != value) {
      text->assign(value);
      impl_->Changed(it);
    }
  } else {
    it->second.value.emplace<std::string>(value);
    impl_->Changed(it);
  }
  if (onChange) onChange("set", key, value);
}

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = impl_->values.find(key);
  if (it != impl_->values.end()) impl_->Erase(it);
  // Recorded even when absent from memory: the file may hold a row this store ignored on load.
  if (impl_->db) {
    impl_->deleted.emplace(key);
    impl_->pending = true;
  }
  if (onChange) onChange("delete", key, "");
}

void PreferenceStore::DeleteAll() {
  impl_->EraseAllValues();
  impl_->deleted.clear();
  if (impl_->db) {
    impl_->clearFile = true;
    impl_->pending = true;
  }
  if (onChange) onChange("delete_all", "", "");
}

bool PreferenceStore::Flush() {
  bool saved = impl_->db ? impl_->CommitPending(/*now=*/true) : impl_->file.empty();
  if (onChange) onChange("flush", "", saved ? "saved" : "failed");
  return saved;
}

void PreferenceStore::Commit() {
  if (impl_->db)
    impl_->CommitPending(/*now=*/false);
  else if (!impl_->file.empty() && !impl_->closed)
    impl_->CannotSave();
}

bool PreferenceStore::Close() {
  Impl& impl = *impl_;
  impl.warned = true;  // the run is ending: no warning to the player now
  if (!impl.db) return impl.file.empty() || (impl.closed && !impl.pending);
  sqlite3_busy_timeout(impl.db, kCloseBusyMilliseconds);
  bool saved = impl.CommitPending(/*now=*/true);
  // A full disk may need the log copied back first; a lock has had its wait already.
  for (int attempt = 0; attempt < 3 && !saved && (impl.lastCode & 0xff) != SQLITE_BUSY; ++attempt) {
    WaitForCheckpoint();
    saved = impl.CommitPending(/*now=*/true);
  }
  if (!saved)
    Log::Error("PreferenceStore: the last changes could not be saved to " + impl.file.string() + " (" + impl.lastError +
               ")");
  impl.Close();
  impl.closed = true;
  return saved;
}

const std::string& PreferenceStore::lastError() const { return impl_->lastError; }

const fs::path& PreferenceStore::file() const { return impl_->file; }

bool PreferenceStore::persistent() const { return impl_->db != nullptr; }

PreferenceStore::Backing PreferenceStore::backing() const { return impl_->backing; }

void PreferenceStore::WaitForCheckpoint() const {
  if (impl_->checkpointer) impl_->checkpointer->RequestAndWait();
}

void PreferenceStore::WaitForRequestedCheckpoint() const {
  if (impl_->checkpointer) impl_->checkpointer->WaitUntilIdle();
}

}  // namespace engine
