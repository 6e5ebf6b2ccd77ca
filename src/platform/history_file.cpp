// A thin vfs over SQLite's default one: names are taken as check_history_path made them
// (never resolved again, so they keep going through the held directory), and every write and
// flush first asks the output fault seam, so that the tests' full disk reaches the history too.
#include <sqlite3.h>

#include <cstring>

#include "platform/history_file.h"
#include "platform/output_fault.h"

namespace quiven {
namespace {

const char kVfsName[] = "quiven-history";

// SQLite keeps the pointers it is given to the vfs and to the methods table, so these must live as
// long as the program. register_vfs fills all three before SQLite can call a shim function.
sqlite3_vfs g_vfs;
sqlite3_vfs* g_base = nullptr;
sqlite3_io_methods g_methods;

// The shim's file, with the default vfs's file after it.
struct ShimFile {
    // Stays the first member: SQLite knows the file only as a sqlite3_file pointer, and the shims
    // cast that back to ShimFile.
    sqlite3_file base;
    // Points just behind this struct, into the same block that SQLite allocates, so it is never
    // freed on its own.
    sqlite3_file* real;
    bool main_database;
};

sqlite3_file* real_of(sqlite3_file* file) { return reinterpret_cast<ShimFile*>(file)->real; }

// Closes the default vfs's file only; the block both files lie in belongs to SQLite. Without
// methods there is nothing to close, and that counts as success.
int shim_close(sqlite3_file* file) {
    sqlite3_file* real = real_of(file);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int shim_read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    return real_of(file)->pMethods->xRead(real_of(file), data, amount, offset);
}
// A simulated full disk answers before the default vfs is asked, so no byte of that write reaches
// the file. Otherwise the real result goes back to SQLite unchanged.
int shim_write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    if (output_write_fails()) return SQLITE_FULL;
    const int result = real_of(file)->pMethods->xWrite(real_of(file), data, amount, offset);
    // The journal is on disk once the database itself is written over.
    if (reinterpret_cast<ShimFile*>(file)->main_database) output_stop_point(OutputStop::history_written);
    return result;
}
int shim_truncate(sqlite3_file* file, sqlite3_int64 size) {
    return real_of(file)->pMethods->xTruncate(real_of(file), size);
}
int shim_sync(sqlite3_file* file, int flags) {
    if (output_file_sync_fails()) return SQLITE_IOERR_FSYNC;
    return real_of(file)->pMethods->xSync(real_of(file), flags);
}
int shim_file_size(sqlite3_file* file, sqlite3_int64* size) {
    return real_of(file)->pMethods->xFileSize(real_of(file), size);
}
int shim_lock(sqlite3_file* file, int level) { return real_of(file)->pMethods->xLock(real_of(file), level); }
int shim_unlock(sqlite3_file* file, int level) { return real_of(file)->pMethods->xUnlock(real_of(file), level); }
int shim_check_reserved_lock(sqlite3_file* file, int* out) {
    return real_of(file)->pMethods->xCheckReservedLock(real_of(file), out);
}
int shim_file_control(sqlite3_file* file, int operation, void* argument) {
    return real_of(file)->pMethods->xFileControl(real_of(file), operation, argument);
}
int shim_sector_size(sqlite3_file* file) { return real_of(file)->pMethods->xSectorSize(real_of(file)); }
int shim_device_characteristics(sqlite3_file* file) {
    return real_of(file)->pMethods->xDeviceCharacteristics(real_of(file));
}
// The shared-memory calls and the two fetch calls below are forwarded directly, so they rely on
// the default vfs's files having methods of version 3, the version g_methods announces.
int shim_shm_map(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    return real_of(file)->pMethods->xShmMap(real_of(file), region, size, extend, out);
}
int shim_shm_lock(sqlite3_file* file, int offset, int count, int flags) {
    return real_of(file)->pMethods->xShmLock(real_of(file), offset, count, flags);
}
void shim_shm_barrier(sqlite3_file* file) { real_of(file)->pMethods->xShmBarrier(real_of(file)); }
int shim_shm_unmap(sqlite3_file* file, int delete_flag) {
    return real_of(file)->pMethods->xShmUnmap(real_of(file), delete_flag);
}
int shim_fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return real_of(file)->pMethods->xFetch(real_of(file), offset, amount, out);
}
int shim_unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer) {
    return real_of(file)->pMethods->xUnfetch(real_of(file), offset, pointer);
}

// Opens the default vfs's file inside the shim's block and hooks in g_methods only when that file
// ended up with methods. The flags go to a local first, because out_flags may be null and the
// read-only check needs them.
int shim_open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out_flags) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    shim->base.pMethods = nullptr;
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->main_database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    int opened_flags = 0;
    int result = g_base->xOpen(g_base, name, shim->real, flags, &opened_flags);
    // Asked to write, the default vfs falls back to reading only when the file refuses it
    // (another program holding it, say); a run would then fail later as "readonly": refused here.
    if (result == SQLITE_OK && (flags & SQLITE_OPEN_READWRITE) && (opened_flags & SQLITE_OPEN_READONLY)) {
        // SQLite will not close a file whose open is refused here, so the handle is released at
        // once. Nulling the methods then keeps the shim's own null too; otherwise SQLite would
        // close the same file a second time.
        shim->real->pMethods->xClose(shim->real);
        shim->real->pMethods = nullptr;
        result = SQLITE_CANTOPEN;
    }
    if (out_flags) *out_flags = opened_flags;
    // SQLite calls xClose only on a file whose methods are set.
    if (shim->real->pMethods) shim->base.pMethods = &g_methods;
    return result;
}
int shim_delete(sqlite3_vfs*, const char* name, int sync_directory) {
    return g_base->xDelete(g_base, name, sync_directory);
}
int shim_access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_base->xAccess(g_base, name, flags, out);
}
// Hands the name back byte for byte. The capacity includes the closing NUL: a 9-byte name fits in
// 10, while a 10-byte one is refused rather than cut.
int shim_full_pathname(sqlite3_vfs*, const char* name, int capacity, char* out) {
    const std::size_t length = std::strlen(name);
    if (length + 1 > static_cast<std::size_t>(capacity)) return SQLITE_CANTOPEN;
    std::memcpy(out, name, length + 1);
    return SQLITE_OK;
}
int shim_randomness(sqlite3_vfs*, int bytes, char* out) { return g_base->xRandomness(g_base, bytes, out); }
int shim_sleep(sqlite3_vfs*, int microseconds) { return g_base->xSleep(g_base, microseconds); }
int shim_current_time(sqlite3_vfs*, double* out) { return g_base->xCurrentTime(g_base, out); }
int shim_get_last_error(sqlite3_vfs*, int capacity, char* out) {
    return g_base->xGetLastError ? g_base->xGetLastError(g_base, capacity, out) : 0;
}
int shim_current_time_int64(sqlite3_vfs*, sqlite3_int64* out) {
    if (g_base->iVersion >= 2 && g_base->xCurrentTimeInt64) return g_base->xCurrentTimeInt64(g_base, out);
    // The older call gives a Julian day with a fraction, and SQLite wants milliseconds: 2440587.5
    // days times 86400000 gives 210866760000000.
    double days = 0;
    const int result = g_base->xCurrentTime(g_base, &days);
    *out = static_cast<sqlite3_int64>(days * 86400000.0);
    return result;
}

bool register_vfs() {
    // Initialising comes first: it registers the default vfs that the next line looks up.
    if (sqlite3_initialize() != SQLITE_OK) return false;
    g_base = sqlite3_vfs_find(nullptr);
    if (!g_base) return false;
    // The initialiser goes by position, so the functions must keep the order of
    // sqlite3_io_methods; the leading 3 is the version.
    g_methods = sqlite3_io_methods{3,
                                   shim_close,
                                   shim_read,
                                   shim_write,
                                   shim_truncate,
                                   shim_sync,
                                   shim_file_size,
                                   shim_lock,
                                   shim_unlock,
                                   shim_check_reserved_lock,
                                   shim_file_control,
                                   shim_sector_size,
                                   shim_device_characteristics,
                                   shim_shm_map,
                                   shim_shm_lock,
                                   shim_shm_barrier,
                                   shim_shm_unmap,
                                   shim_fetch,
                                   shim_unfetch};
    std::memset(&g_vfs, 0, sizeof g_vfs);
    g_vfs.iVersion = 2;
    // SQLite allocates this many bytes for each file it opens: the shim's part, then the default
    // vfs's, which is the space shim + 1 points to in shim_open.
    g_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_base->szOsFile;
    g_vfs.mxPathname = g_base->mxPathname;
    g_vfs.zName = kVfsName;
    g_vfs.xOpen = shim_open;
    g_vfs.xDelete = shim_delete;
    g_vfs.xAccess = shim_access;
    g_vfs.xFullPathname = shim_full_pathname;
    g_vfs.xRandomness = shim_randomness;
    g_vfs.xSleep = shim_sleep;
    g_vfs.xCurrentTime = shim_current_time;
    g_vfs.xGetLastError = shim_get_last_error;
    g_vfs.xCurrentTimeInt64 = shim_current_time_int64;
    // The 0 leaves the default vfs as the default, so only a connection that names this one goes
    // through the shim.
    return sqlite3_vfs_register(&g_vfs, 0) == SQLITE_OK;
}

}  // namespace

// The first call registers the vfs and later ones reuse the outcome, so a failure is final for the
// process and every call then returns null.
const char* history_vfs_name() {
    static const bool registered = register_vfs();
    return registered ? kVfsName : nullptr;
}

}  // namespace quiven
