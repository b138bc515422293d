#pragma once
// SmallDisk: a disk of a few bytes for the SQLite files of one folder, as SQLite sees it, without
// root or a filesystem of its own: a VFS over the default one, made the default while it lives,
// that fails a write which would take the folder's files past the size with SQLITE_FULL, as a
// full filesystem fails it. Every connection of the process goes through it (the store's and its
// checkpoint thread's). One at a time; lives as long as the test that makes it.
#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <system_error>

class SmallDisk {
 public:
  SmallDisk(std::filesystem::path folder, int64_t bytes) {
    folder_ = std::move(folder);
    bytes_ = bytes;
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = "small-disk";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.xOpen = &Open;
    sqlite3_vfs_register(&vfs_, /*makeDflt=*/1);
  }
  ~SmallDisk() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Bytes the folder's files take now, and the most they took.
  static int64_t Used() {
    int64_t used = 0;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder_, ec))
      if (entry.is_regular_file(ec)) used += static_cast<int64_t>(entry.file_size(ec));
    return used;
  }
  static int64_t mostUsed() { return mostUsed_; }
  static int refused() { return refused_; }

 private:
  // The real file sits right after this header.
  struct File {
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    File* shim = Of(file);
    int rc = base_->xOpen(base_, name, shim->real(), flags, outFlags);
    shim->base.pMethods = shim->real()->pMethods ? &kMethods : nullptr;
    return rc;
  }
  static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = Of(f)->real();
    sqlite3_int64 size = 0;
    real->pMethods->xFileSize(real, &size);
    const int64_t growth = offset + amount > size ? offset + amount - size : 0;
    const int64_t after = Used() + growth;
    if (growth > 0 && after > bytes_) {
      ++refused_;
      return SQLITE_FULL;
    }
    if (after > mostUsed_) mostUsed_ = after;
    return real->pMethods->xWrite(real, data, amount, offset);
  }

  // Everything else goes straight to the real file.
  static int Close(sqlite3_file* f) { return Of(f)->real()->pMethods->xClose(Of(f)->real()); }
  static int Read(sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
    auto* r = Of(f)->real();
    return r->pMethods->xRead(r, d, n, o);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 s) {
    auto* r = Of(f)->real();
    return r->pMethods->xTruncate(r, s);
  }
  static int Sync(sqlite3_file* f, int fl) {
    auto* r = Of(f)->real();
    return r->pMethods->xSync(r, fl);
  }
  static int FileSize(sqlite3_file* f, sqlite3_int64* s) {
    auto* r = Of(f)->real();
    return r->pMethods->xFileSize(r, s);
  }
  static int Lock(sqlite3_file* f, int l) {
    auto* r = Of(f)->real();
    return r->pMethods->xLock(r, l);
  }
  static int Unlock(sqlite3_file* f, int l) {
    auto* r = Of(f)->real();
    return r->pMethods->xUnlock(r, l);
  }
  static int CheckLock(sqlite3_file* f, int* o) {
    auto* r = Of(f)->real();
    return r->pMethods->xCheckReservedLock(r, o);
  }
  static int Control(sqlite3_file* f, int op, void* a) {
    auto* r = Of(f)->real();
    return r->pMethods->xFileControl(r, op, a);
  }
  static int SectorSize(sqlite3_file* f) {
    auto* r = Of(f)->real();
    return r->pMethods->xSectorSize(r);
  }
  static int Device(sqlite3_file* f) {
    auto* r = Of(f)->real();
    return r->pMethods->xDeviceCharacteristics(r);
  }
  static int ShmMap(sqlite3_file* f, int p, int s, int e, void volatile** m) {
    auto* r = Of(f)->real();
    return r->pMethods->xShmMap(r, p, s, e, m);
  }
  static int ShmLock(sqlite3_file* f, int o, int n, int fl) {
    auto* r = Of(f)->real();
    return r->pMethods->xShmLock(r, o, n, fl);
  }
  static void ShmBarrier(sqlite3_file* f) {
    auto* r = Of(f)->real();
    r->pMethods->xShmBarrier(r);
  }
  static int ShmUnmap(sqlite3_file* f, int d) {
    auto* r = Of(f)->real();
    return r->pMethods->xShmUnmap(r, d);
  }
  // No memory-mapped reads: every page then comes through Read.
  static int Fetch(sqlite3_file*, sqlite3_int64, int, void** p) {
    *p = nullptr;
    return SQLITE_OK;
  }
  static int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

  static inline const sqlite3_io_methods kMethods = {
      3,        &Close,      &Read,   &Write,  &Truncate, &Sync,       &FileSize, &Lock,  &Unlock, &CheckLock,
      &Control, &SectorSize, &Device, &ShmMap, &ShmLock,  &ShmBarrier, &ShmUnmap, &Fetch, &Unfetch};

  static inline std::filesystem::path folder_;
  static inline int64_t bytes_ = 0;
  static inline std::atomic<int64_t> mostUsed_{0};
  static inline std::atomic<int> refused_{0};
  static inline sqlite3_vfs* base_ = nullptr;
  sqlite3_vfs vfs_{};
};
