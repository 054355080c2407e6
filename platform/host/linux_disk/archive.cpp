// Archives as folders: their members listed and read through libarchive, opened
// with dlopen the first time an archive is, so that a program that never meets
// one never loads it. A listing is kept for the archives met last, so that the
// browser's many questions about one folder read the archive once.

#include "platform/host/linux_disk/archive.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_map>

#include "platform/dos_files.h"
#include "platform/emulated/canvas_memory.h"

// ---- libarchive, loaded when first needed ----

struct archive;
struct archive_entry;

const int ArchiveOk = 0;                    // ARCHIVE_OK
const int ArchiveEof = 1;                   // ARCHIVE_EOF
const int ArchiveWarn = -20;                // ARCHIVE_WARN: the entry is usable all the same
const unsigned EntryIsDirectory = 0040000;  // AE_IFDIR
const unsigned EntryIsFile = 0100000;       // AE_IFREG
const unsigned EntryTypeMask = 0170000;     // AE_IFMT

static struct {
    bool Tried;
    bool Loaded;
    archive* (*ReadNew)();
    int (*SupportFilterAll)(archive*);
    int (*SupportFormatAll)(archive*);
    int (*OpenFilename)(archive*, const char*, size_t);
    int (*OpenMemory)(archive*, const void*, size_t);
    int (*NextHeader)(archive*, archive_entry**);
    long (*ReadData)(archive*, void*, size_t);
    int (*ReadFree)(archive*);
    const char* (*ErrorString)(archive*);
    const char* (*EntryPathname)(archive_entry*);
    int64_t (*EntrySize)(archive_entry*);
    unsigned (*EntryFiletype)(archive_entry*);
    time_t (*EntryMtime)(archive_entry*);
    int (*EntryIsEncrypted)(archive_entry*);
} Lib;

template <typename Function>
static bool Bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

static bool LoadLibarchive() {
    if (Lib.Tried) return Lib.Loaded;
    Lib.Tried = true;
    void* library = dlopen("libarchive.so.13", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    Lib.Loaded = Bind(library, "archive_read_new", Lib.ReadNew) &&
                 Bind(library, "archive_read_support_filter_all", Lib.SupportFilterAll) &&
                 Bind(library, "archive_read_support_format_all", Lib.SupportFormatAll) &&
                 Bind(library, "archive_read_open_filename", Lib.OpenFilename) &&
                 Bind(library, "archive_read_open_memory", Lib.OpenMemory) &&
                 Bind(library, "archive_read_next_header", Lib.NextHeader) &&
                 Bind(library, "archive_read_data", Lib.ReadData) && Bind(library, "archive_read_free", Lib.ReadFree) &&
                 Bind(library, "archive_error_string", Lib.ErrorString) &&
                 Bind(library, "archive_entry_pathname", Lib.EntryPathname) &&
                 Bind(library, "archive_entry_size", Lib.EntrySize) &&
                 Bind(library, "archive_entry_filetype", Lib.EntryFiletype) &&
                 Bind(library, "archive_entry_mtime", Lib.EntryMtime) &&
                 Bind(library, "archive_entry_is_encrypted", Lib.EntryIsEncrypted);
    return Lib.Loaded;
}

// ---- what an archive is ----

static bool EndsWith(const std::string& name, const char* ending) {
    size_t n = strlen(ending);
    if (name.size() <= n) return false;
    for (size_t i = 0; i < n; i++) {
        char c = name[name.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != ending[i]) return false;
    }
    return true;
}

static bool HasArchiveEnding(const std::string& name) {
    static const char* const Endings[] = {".zip", ".lha",  ".lzh", ".rar",    ".7z",      ".tar",    ".tgz",
                                          ".tbz", ".tbz2", ".txz", ".tar.gz", ".tar.bz2", ".tar.xz", ".tar.zst"};
    for (const char* ending : Endings) {
        if (EndsWith(name, ending)) return true;
    }
    return false;
}

// The first bytes of the archives drift opens: ZIP (a member, or an empty
// archive's end record), RAR, 7z, LHA's method at offset 2, tar's magic at 257,
// and gzip, bzip2, xz and zstd around a tar.
static bool HasArchiveMagic(const uint8_t* bytes, size_t count) {
    auto at = [&](size_t offset, const char* magic, size_t n) {
        return count >= offset + n && memcmp(bytes + offset, magic, n) == 0;
    };
    return at(0, "PK\3\4", 4) || at(0, "PK\5\6", 4) || at(0, "Rar!\x1a\x07", 6) || at(0, "7z\xbc\xaf\x27\x1c", 6) ||
           (at(2, "-l", 2) && count >= 7 && bytes[6] == '-') || at(257, "ustar", 5) || at(0, "\x1f\x8b", 2) ||
           at(0, "BZh", 3) ||
           at(0,
              "\xfd"
              "7zXZ",
              5) ||
           at(0, "\x28\xb5\x2f\xfd", 4);
}

const size_t MagicBytes = 262;

bool IsArchiveFile(const std::string& path) {
    if (!HasArchiveEnding(path)) return false;
    int descriptor = open(ReachablePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat info;
    uint8_t bytes[MagicBytes];
    ssize_t got =
        fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) ? pread(descriptor, bytes, sizeof bytes, 0) : -1;
    close(descriptor);
    return got > 0 && HasArchiveMagic(bytes, static_cast<size_t>(got));
}

// ---- listings ----

struct Member {
    std::string Path;  // within the archive, "ART/TIDES.ANS", never with "." or ".."
    bool Directory;
    bool Encrypted;
    uint64_t Size;
    time_t Modified;
    size_t Header;  // the place of its header in the archive (0 first); folders only named: NoHeader
};
const size_t NoHeader = ~static_cast<size_t>(0);

struct Listing {
    std::string Path;      // the archive's path, as the Linux disk names it
    std::string DiskFile;  // the outermost archive's file on the disk
    time_t DiskModified;   // and its time and size when read, to see it change
    off_t DiskSize;
    std::vector<uint8_t> Bytes;  // an archive inside another: itself, in memory
    std::vector<Member> Members;
    std::unordered_map<std::string, size_t> Index;  // a member's place by its path
    bool Cut = false;                               // more members than MostArchiveMembers
};

const int KeptListings = MostArchiveDepth + 2;
static Listing Kept[KeptListings];
static int NextKept;
static std::string Failure, FailureReason;

const std::string& ArchiveFailure() { return Failure; }
const std::string& ArchiveFailureReason() { return FailureReason; }
void ForgetArchiveFailure() {
    Failure.clear();
    FailureReason.clear();
}

static std::string LastName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The failure of the archive or member at path, for why.
static void Fail(const std::string& path, const std::string& why) {
    FailureReason = why;
    Failure = LastName(path) + ": " + why;
}

// What libarchive says of a member or archive it cannot read, in a user's words
// where it names a ZIP method: the methods of PKZIP 1.x are named so.
static std::string ReasonOf(const char* said, const char* otherwise) {
    if (!said || !*said) return otherwise;
    std::string text = said;
    static const struct {
        const char* Said;
        const char* Reason;
    } Methods[] = {
        {"(1: shrinking)", "shrunk (PKZIP 1.x), which libarchive cannot read"},
        {"(6: imploded)", "imploded (PKZIP 1.x), which libarchive cannot read"},
    };
    for (const auto& method : Methods) {
        if (text.find(method.Said) != std::string::npos) return method.Reason;
    }
    if (text.find("Unsupported ZIP compression method") == 0) {
        return "a ZIP method libarchive does not read " + text.substr(strlen("Unsupported ZIP compression method "));
    }
    return text;
}

// A member's name as the archive stores it, made a path that stays inside it:
// "\" is a separator as on DOS, and empty, "." and ".." components (and so an
// absolute name's root) are dropped.
static std::string InsidePath(const char* stored) {
    std::string path, part;
    for (const char* c = stored;; c++) {
        if (*c == '/' || *c == '\\' || *c == 0) {
            if (!part.empty() && part != "." && part != "..") path += (path.empty() ? "" : "/") + part;
            part.clear();
            if (*c == 0) break;
        } else {
            part += *c;
        }
    }
    return path;
}

static archive* OpenReader(const Listing& listing) {
    archive* reader = Lib.ReadNew();
    if (!reader) return nullptr;
    Lib.SupportFilterAll(reader);
    Lib.SupportFormatAll(reader);
    int code = listing.Bytes.empty() ? Lib.OpenFilename(reader, ReachablePath(listing.DiskFile).c_str(), 64 * 1024)
                                     : Lib.OpenMemory(reader, listing.Bytes.data(), listing.Bytes.size());
    if (code != ArchiveOk) {
        Fail(listing.Path, ReasonOf(Lib.ErrorString(reader), "not readable"));
        Lib.ReadFree(reader);
        return nullptr;
    }
    return reader;
}

static void AddMember(Listing& listing, const Member& member) {
    // The folders a member's name passes through are entries too, stated or not.
    for (size_t slash = member.Path.find('/'); slash != std::string::npos; slash = member.Path.find('/', slash + 1)) {
        std::string folder = member.Path.substr(0, slash);
        auto known = listing.Index.find(folder);
        if (known == listing.Index.end()) {
            listing.Index[folder] = listing.Members.size();
            listing.Members.push_back(Member{folder, true, false, 0, member.Modified, NoHeader});
        } else {
            listing.Members[known->second].Directory = true;
        }
    }
    auto known = listing.Index.find(member.Path);
    if (known != listing.Index.end()) {
        listing.Members[known->second].Directory = listing.Members[known->second].Directory || member.Directory;
        return;
    }
    listing.Index[member.Path] = listing.Members.size();
    listing.Members.push_back(member);
}

// Whether the archive's first bytes are a ZIP's end record: an empty ZIP, the only
// archive of no members that is not damaged.
static bool IsEmptyZip(const Listing& listing) {
    uint8_t head[4] = {};
    if (!listing.Bytes.empty()) {
        memcpy(head, listing.Bytes.data(), listing.Bytes.size() < 4 ? listing.Bytes.size() : 4);
    } else {
        int descriptor = open(ReachablePath(listing.DiskFile).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) return false;
        ssize_t got = pread(descriptor, head, sizeof head, 0);
        close(descriptor);
        if (got != sizeof head) return false;
    }
    return memcmp(head, "PK\5\6", 4) == 0;
}

// Every member's name, size and time; the data is skipped. A damaged or
// truncated archive keeps the members read before the damage; one with none
// fails, but for an empty ZIP: a file that merely begins as an archive does is
// no empty folder.
static bool ReadListing(Listing& listing) {
    archive* reader = OpenReader(listing);
    if (!reader) return false;
    archive_entry* entry;
    int code;
    for (size_t header = 0; (code = Lib.NextHeader(reader, &entry)) == ArchiveOk || code == ArchiveWarn; header++) {
        if (listing.Members.size() >= MostArchiveMembers) {
            listing.Cut = true;
            break;
        }
        const char* stored = Lib.EntryPathname(entry);
        std::string path = InsidePath(stored ? stored : "");
        unsigned type = Lib.EntryFiletype(entry) & EntryTypeMask;
        if (path.empty() || (type != EntryIsDirectory && type != EntryIsFile)) continue;
        int64_t size = Lib.EntrySize(entry);
        AddMember(listing, Member{path, type == EntryIsDirectory, Lib.EntryIsEncrypted(entry) != 0,
                                  size > 0 ? static_cast<uint64_t>(size) : 0, Lib.EntryMtime(entry), header});
    }
    bool read = listing.Cut || !listing.Members.empty() || (code == ArchiveEof && IsEmptyZip(listing));
    if (!read) {
        const char* why = code == ArchiveEof ? nullptr : Lib.ErrorString(reader);
        Fail(listing.Path,
             why ? "a damaged archive (" + std::string(why) + ")" : "a damaged archive: no member can be read");
    }
    Lib.ReadFree(reader);
    return read;
}

static const Member* FindMember(const Listing& listing, const std::string& inside) {
    auto found = listing.Index.find(inside);
    return found == listing.Index.end() ? nullptr : &listing.Members[found->second];
}

// The reader left where the member read last ended, so that members asked for in
// the order of their headers (as drift-render -o reads a pack) take one pass over
// the archive between them, not a pass each.
static struct {
    archive* Reader;
    const Listing* Of;  // the listing it reads; its archive's path and time, to see it replaced
    std::string Path;
    time_t DiskModified;
    size_t NextHeader;  // the place of the header it reads next
} Going;

static void StopGoing() {
    if (Going.Reader) Lib.ReadFree(Going.Reader);
    Going.Reader = nullptr;
    Going.Of = nullptr;
    Going.Path.clear();
}

// A reader of listing at the header of place header or before it: the one going
// on, or a fresh one from the start.
static bool ReaderBefore(const Listing& listing, size_t header) {
    if (Going.Reader && Going.Of == &listing && Going.Path == listing.Path &&
        Going.DiskModified == listing.DiskModified && Going.NextHeader <= header)
        return true;
    StopGoing();
    Going.Reader = OpenReader(listing);
    if (!Going.Reader) return false;
    Going.Of = &listing;
    Going.Path = listing.Path;
    Going.DiskModified = listing.DiskModified;
    Going.NextHeader = 0;
    return true;
}

// Up to most bytes of the member at inside, handed to take in pieces. False when
// the member cannot be read.
template <typename Take>
static bool ReadMember(const Listing& listing, const std::string& inside, size_t most, Take take) {
    const Member* member = FindMember(listing, inside);
    size_t header = member ? member->Header : NoHeader;
    if (header == NoHeader || !ReaderBefore(listing, header)) {
        if (header == NoHeader) Fail(listing.Path, LastName(inside) + " cannot be found in it");
        return false;
    }
    archive_entry* entry;
    int code;
    while ((code = Lib.NextHeader(Going.Reader, &entry)) == ArchiveOk || code == ArchiveWarn) {
        if (Going.NextHeader++ != header) continue;
        if (Lib.EntryIsEncrypted(entry)) {
            Fail(inside, "encrypted, which drift does not read");
            return false;
        }
        static uint8_t block[64 * 1024];
        size_t done = 0;
        while (done < most) {
            size_t want = most - done < sizeof block ? most - done : sizeof block;
            long got = Lib.ReadData(Going.Reader, block, want);
            if (got == 0) break;
            if (got < 0) {
                Fail(inside, ReasonOf(Lib.ErrorString(Going.Reader), "damaged"));
                StopGoing();  // where a failed read leaves the reader is not said
                return false;
            }
            if (!take(block, static_cast<size_t>(got))) return false;
            done += static_cast<size_t>(got);
        }
        return true;
    }
    Fail(listing.Path, code == ArchiveEof ? LastName(inside) + " cannot be found in it"
                                          : "a damaged archive (" + ReasonOf(Lib.ErrorString(Going.Reader), "") + ")");
    StopGoing();
    return false;
}

static Listing* KeptListing(const std::string& path) {
    for (Listing& listing : Kept) {
        if (listing.Path == path) return &listing;
    }
    return nullptr;
}

static Listing& FreshListing() {
    Listing& listing = Kept[NextKept];
    NextKept = (NextKept + 1) % KeptListings;
    if (Going.Of == &listing) StopGoing();  // it may read the listing's bytes
    listing = Listing{};
    return listing;
}

// The archive that path names (an archive file of the disk, or an archive among
// the members of one), listed; null when it cannot be.
static Listing* ListingOf(const std::string& path, const std::string& diskFile, Listing* outer,
                          const std::string& inside) {
    struct stat info;
    if (stat(ReachablePath(diskFile).c_str(), &info) != 0) return nullptr;
    Listing* listing = KeptListing(path);
    if (listing && listing->DiskFile == diskFile && listing->DiskModified == info.st_mtime &&
        listing->DiskSize == info.st_size)
        return listing;
    if (!LoadLibarchive()) {
        Fail(path, "archives need libarchive (libarchive.so.13), which is not installed");
        return nullptr;
    }
    Listing fresh;
    fresh.Path = path;
    fresh.DiskFile = diskFile;
    fresh.DiskModified = info.st_mtime;
    fresh.DiskSize = info.st_size;
    if (outer) {
        bool read = ReadMember(*outer, inside, MostNestedArchiveBytes + 1, [&](const uint8_t* bytes, size_t n) {
            fresh.Bytes.insert(fresh.Bytes.end(), bytes, bytes + n);
            return true;
        });
        if (!read) return nullptr;
        if (fresh.Bytes.size() > MostNestedArchiveBytes) {
            Fail(path, "an archive inside an archive larger than 64 MB, which drift does not open");
            return nullptr;
        }
        if (fresh.Bytes.empty() || !HasArchiveMagic(fresh.Bytes.data(), fresh.Bytes.size())) {
            Fail(path, "not an archive drift reads");
            return nullptr;
        }
    }
    if (!ReadListing(fresh)) return nullptr;
    Listing& kept = FreshListing();
    kept = std::move(fresh);
    return &kept;
}

// Where path lies: the innermost archive listed, and the rest of the path inside
// it ("" for the archive itself). False when path is in no archive, or its archive
// cannot be read (then ArchiveFailure says why) or the rest is deeper than
// MostArchiveDepth archives.
static bool Locate(const std::string& path, Listing*& listing, std::string& inside) {
    listing = nullptr;
    std::vector<std::string> parts = PathComponents(path);
    std::string walked = "/";
    size_t i = 0;
    for (; i < parts.size(); i++) {
        walked = JoinPath(walked, parts[i]);
        if (HasArchiveEnding(parts[i]) && IsArchiveFile(walked)) break;
    }
    if (i == parts.size()) return false;
    std::string diskFile = walked;
    listing = ListingOf(walked, diskFile, nullptr, "");
    if (!listing) return false;
    int depth = 1;
    inside.clear();
    for (i++; i < parts.size(); i++) {
        inside += (inside.empty() ? "" : "/") + parts[i];
        walked = JoinPath(walked, parts[i]);
        const Member* member = FindMember(*listing, inside);
        if (member && !member->Directory && HasArchiveEnding(parts[i]) && depth < MostArchiveDepth) {
            Listing* nested = ListingOf(walked, diskFile, listing, inside);
            if (!nested) return false;
            listing = nested;
            inside.clear();
            depth++;
        }
    }
    return true;
}

static bool HasArchivePart(const std::string& path) {
    for (const std::string& part : PathComponents(path)) {
        if (HasArchiveEnding(part)) return true;
    }
    return false;
}

bool InArchive(const std::string& path) {
    if (!HasArchivePart(path)) return false;
    std::string walked = "/";
    for (const std::string& part : PathComponents(path)) {
        walked = JoinPath(walked, part);
        if (HasArchiveEnding(part) && IsArchiveFile(walked)) return true;
    }
    return false;
}

std::string DiskDirectoryOf(const std::string& path) {
    if (!HasArchivePart(path)) return path;
    std::string walked = "/";
    for (const std::string& part : PathComponents(path)) {
        std::string next = JoinPath(walked, part);
        if (HasArchiveEnding(part) && IsArchiveFile(next)) return walked;
        walked = next;
    }
    return path;
}

// Whether inside names a folder of the listing ("" is the archive itself).
static bool IsFolder(const Listing& listing, const std::string& inside) {
    if (inside.empty()) return true;
    const Member* member = FindMember(listing, inside);
    return member && member->Directory;
}

bool IsArchiveDirectory(const std::string& path) {
    Listing* listing;
    std::string inside;
    return Locate(path, listing, inside) && IsFolder(*listing, inside);
}

bool ListArchiveDirectory(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    Listing* listing;
    std::string inside;
    if (!Locate(path, listing, inside) || !IsFolder(*listing, inside)) return false;
    std::string prefix = inside.empty() ? "" : inside + "/";
    for (const Member& member : listing->Members) {
        if (member.Path.compare(0, prefix.size(), prefix) != 0) continue;
        std::string rest = member.Path.substr(prefix.size());
        if (!rest.empty() && rest.find('/') == std::string::npos) names.push_back(rest);
    }
    return true;
}

bool InspectArchiveEntry(const std::string& directory, const std::string& name, HostEntryInfo& info) {
    info = HostEntryInfo{};
    Listing* listing;
    std::string inside;
    if (!Locate(directory, listing, inside) || !IsFolder(*listing, inside)) return false;
    if (name == "." || name == "..") {
        info.Attribute = AttrDirectory;
        return true;
    }
    const Member* member = FindMember(*listing, inside.empty() ? name : inside + "/" + name);
    if (!member) return false;
    bool nested = !member->Directory && HasArchiveEnding(name);
    if (nested) {
        // An archive among the members is a folder while it is not too deep.
        Listing* inner;
        std::string rest;
        nested = Locate(JoinPath(directory, name), inner, rest) && inner != listing && rest.empty();
    }
    info.Attribute = member->Directory || nested ? AttrDirectory : AttrReadOnly;
    info.Size = member->Directory || nested ? 0
                : member->Size > 0xFFFFFFFF ? 0xFFFFFFFFu
                                            : static_cast<uint32_t>(member->Size);
    PackDosTime(member->Modified, info.Time, info.Date);
    return true;
}

uint8_t OpenArchiveMember(const std::string& path, int& descriptor) {
    descriptor = -1;
    Listing* listing;
    std::string inside;
    if (!Locate(path, listing, inside)) return DosReadFault;
    const Member* member = FindMember(*listing, inside);
    if (!member) return DosFileNotFound;
    if (member->Directory) return DosAccessDenied;
    int memory = memfd_create("drift-member", MFD_CLOEXEC);
    if (memory < 0) {
        Fail(inside, "no memory to read it into");
        return DosReadFault;
    }
    bool read = ReadMember(*listing, inside, FullCanvasByteLimit, [&](const uint8_t* bytes, size_t n) {
        while (n > 0) {
            ssize_t put = write(memory, bytes, n);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                Fail(inside, "no memory to read it into");
                return false;
            }
            bytes += put;
            n -= static_cast<size_t>(put);
        }
        return true;
    });
    if (!read) {
        close(memory);
        return DosReadFault;
    }
    descriptor = memory;
    return 0;
}

static void AddFiles(const std::string& archive, const std::string& folder, std::vector<std::string>& files) {
    std::vector<std::string> names;
    if (!ListArchiveDirectory(folder.empty() ? archive : archive + "/" + folder, names)) return;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string inside = folder.empty() ? name : folder + "/" + name;
        if (IsArchiveDirectory(archive + "/" + inside)) {
            AddFiles(archive, inside, files);
        } else {
            files.push_back(inside);
        }
    }
}

bool ListArchiveFiles(const std::string& archive, std::vector<std::string>& files) {
    files.clear();
    std::vector<std::string> names;
    if (!ListArchiveDirectory(archive, names)) return false;
    AddFiles(archive, "", files);
    return true;
}

bool MemberPlace(const std::string& path, std::string& archive, size_t& place) {
    Listing* listing;
    std::string inside;
    if (!Locate(path, listing, inside)) return false;
    const Member* member = FindMember(*listing, inside);
    if (!member || member->Header == NoHeader) return false;
    archive = listing->Path;
    place = member->Header;
    return true;
}
