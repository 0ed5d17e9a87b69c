/*
 * Puts a thin layer between SQLite and the default VFS that can make reads or writes return a
 * chosen error, then checks what StoredSettings keeps in memory and what it leaves on disk. The
 * fixture selects this layer by name before a store is opened, and the tests switch the two static
 * fault codes while stores are open or about to open. Reopening the folder with the faults cleared
 * shows what really reached the file.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "platform/core/DurableDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/StoredSettings.h"
#include "support/StoreFolder.h"

namespace pg {
namespace {

namespace fs = std::filesystem;

// The default VFS with a disk that can fill up or fail to read, at will.
struct FaultVfs {
    // Shared by all files opened through this VFS, the database and its WAL alike. A change takes
    // effect at the next read or write, even on files already open, so a test can fill the disk in
    // the middle of a run.
    static inline int writeFault = SQLITE_OK;
    static inline int readFault = SQLITE_OK;

    // SQLite only knows the sqlite3_file at the start, and the callbacks cast that pointer back to
    // File, so base must stay the first member. The default VFS's own file object lies right
    // behind this struct in the same allocation, and real points to it.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static sqlite3_vfs* Default() {
        static sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        return vfs;
    }

    static const sqlite3_io_methods* Methods() {
        // The entries are positional and must keep the order of sqlite3_io_methods. Version 2
        // includes the shared-memory calls that WAL needs. The two null entries at the end are the
        // memory-mapped fetch calls of version 3, which SQLite does not call on a version 2 table.
        static const sqlite3_io_methods methods = {
            2,
            [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
            [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
                if (readFault != SQLITE_OK) return readFault;
                return Real(f)->pMethods->xRead(Real(f), buf, n, at);
            },
            [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
                // Returns before the real file is touched, so a failed write leaves no partial
                // data. Truncate, sync, locks and shared memory go through even while a fault is
                // set.
                if (writeFault != SQLITE_OK) return writeFault;
                return Real(f)->pMethods->xWrite(Real(f), buf, n, at);
            },
            [](sqlite3_file* f, sqlite3_int64 size) {
                return Real(f)->pMethods->xTruncate(Real(f), size);
            },
            [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* size) {
                return Real(f)->pMethods->xFileSize(Real(f), size);
            },
            [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
            [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
            [](sqlite3_file* f, int* out) {
                return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
            },
            [](sqlite3_file* f, int op, void* arg) {
                return Real(f)->pMethods->xFileControl(Real(f), op, arg);
            },
            [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
            [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
            [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
            },
            [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
            [](sqlite3_file* f, int deleteFlag) {
                return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
            },
            nullptr,
            nullptr,
        };
        return &methods;
    }

    static const char* Install() {
        static sqlite3_vfs vfs = [] {
            // Starting from a copy keeps the default's other calls, such as deleting files and
            // checking that they exist. Only the name, the file size and the open call are
            // replaced.
            sqlite3_vfs v = *Default();
            v.zName = "pg-fault";
            // SQLite allocates this many bytes for each open file, so it must cover the wrapper
            // and the default VFS's file object behind it.
            v.szOsFile = static_cast<int>(sizeof(File)) + Default()->szOsFile;
            v.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
                auto* file = reinterpret_cast<File*>(f);
                file->real = reinterpret_cast<sqlite3_file*>(file + 1);
                int rc = Default()->xOpen(Default(), name, file->real, flags, out);
                // SQLite calls xClose after a failed open if pMethods is set, so it must be null
                // here or a file that never opened would be closed.
                f->pMethods = rc == SQLITE_OK ? Methods() : nullptr;
                return rc;
            };
            sqlite3_vfs_register(&v, 0);
            return v;
        }();
        return vfs.zName;
    }
};

class StoreFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::FreshStoreFolder("pg-faults-");
        DurableDatabase::UseVfs(FaultVfs::Install());
    }
    void TearDown() override {
        // The codes are static and would carry over into the next test, including one that failed
        // halfway.
        FaultVfs::writeFault = FaultVfs::readFault = SQLITE_OK;
        DurableDatabase::UseVfs(nullptr);
        fs::remove_all(dir);
    }
    // The store closes at the end of this call, so a test that follows opens a finished file with
    // Level 6 and Coins 40.
    void StoreProgress() {
        StoredSettings s(dir.string());
        s.SetInt("Level", 6);
        s.SetInt("Coins", 40);
    }
    bool NothingMovedAside() const { return test::NothingMovedAside(dir); }
    fs::path dir;
};

TEST_F(StoreFaultsTest, AFullDiskAtAWriteKeepsTheRunsProgressAndTheStoredOne) {
    StoreProgress();
    ScopedMemoryLog log;
    {
        StoredSettings s(dir.string());
        FaultVfs::writeFault = SQLITE_FULL;
        {
            StoredSettings::Batch batch(s);
            s.SetInt("Level", 7);
            s.SetInt("Coins", 45);
            EXPECT_FALSE(batch.Commit());
        }
        EXPECT_EQ(s.GetInt("Level"), 7) << "the run goes on with its win";
        EXPECT_EQ(s.GetInt("Coins"), 45);
        EXPECT_NE(s.notice().find("disk is full"), std::string::npos) << s.notice();
        s.SetInt("Coins", 50);  // still full: kept too
    }
    // Cleared only after the store has closed, so its 7 and 50 never reach the disk and the next
    // open finds 6 and 40.
    FaultVfs::writeFault = SQLITE_OK;
    EXPECT_TRUE(NothingMovedAside());
    {
        StoredSettings s(dir.string());
        EXPECT_EQ(s.notice(), "");
        EXPECT_EQ(s.GetInt("Level"), 6) << "with room again, the old progress, whole";
        EXPECT_EQ(s.GetInt("Coins"), 40);
        // Room comes back within the run: the next commit writes all that was kept.
        FaultVfs::writeFault = SQLITE_FULL;
        s.SetInt("Level", 8);
        EXPECT_NE(s.notice(), "");
        FaultVfs::writeFault = SQLITE_OK;
        s.SetInt("Sound", 1);
        EXPECT_EQ(s.notice(), "");
    }
    // Opened anew so that the 8 must come from the file and not from what the earlier store held
    // in memory.
    StoredSettings s(dir.string());
    EXPECT_EQ(s.GetInt("Level"), 8);
    EXPECT_EQ(s.GetInt("Sound"), 1);
}

TEST_F(StoreFaultsTest, AFullDiskOrAnIoErrorAtOpenMovesNothingAside) {
    {
        SCOPED_TRACE("a first run on a full disk");
        ScopedMemoryLog log;
        FaultVfs::writeFault = SQLITE_FULL;
        // The folder is still empty here, so there is no stored file to fall back on and the
        // settings live in memory until a write succeeds.
        StoredSettings s(dir.string());
        EXPECT_TRUE(s.inMemory());
        EXPECT_NE(s.notice(), "");
        s.SetInt("Level", 2);
        EXPECT_EQ(s.GetInt("Level"), 2);
        FaultVfs::writeFault = SQLITE_OK;
        s.SetInt("Coins", 5);  // room again: the store is made and takes every kept write
        EXPECT_FALSE(s.inMemory());
        EXPECT_EQ(s.notice(), "");
    }
    {
        StoredSettings s(dir.string());
        EXPECT_EQ(s.GetInt("Level"), 2);
        EXPECT_EQ(s.GetInt("Coins"), 5);
    }
    {
        SCOPED_TRACE("a disk that cannot be read");
        ScopedMemoryLog log;
        FaultVfs::readFault = SQLITE_IOERR_READ;
        StoredSettings s(dir.string());
        // A read error says nothing about the content of the file, so it must not be treated like
        // a corrupt store, which would be renamed.
        EXPECT_TRUE(s.movedAsideTo().empty());
        EXPECT_NE(s.notice(), "");
        s.SetInt("Level", 1);  // what a first run would write: never over the unread file
    }
    FaultVfs::readFault = SQLITE_OK;
    EXPECT_TRUE(NothingMovedAside());
    StoredSettings s(dir.string());
    EXPECT_EQ(s.notice(), "");
    // Still the 2 from the first run: the 1 set during the read fault was kept from the file.
    EXPECT_EQ(s.GetInt("Level"), 2);
    EXPECT_EQ(s.GetInt("Coins"), 5);
}

}  // namespace
}  // namespace pg
