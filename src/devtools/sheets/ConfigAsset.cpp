#include "devtools/sheets/ConfigAsset.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <iterator>
#include <optional>
#include <type_traits>

#include "game/config/ConfigFiles.h"
#include "game/config/GameConfigLoader.h"
#include "platform/json/ConfigJson.h"

namespace ZEQModules {

namespace {

using Json = Records::Json;

// What the import makes of a file of the game's configuration, by its name; no type for any
// other file.
struct FileKind {
    std::string type;  // its record type
    bool imported = false;
};

FileKind KindOfFile(const std::string& name) {
    FileKind kind;
    ForEachConfigFile([&](const auto& file) {
        if (kind.type.empty() && file.Named(name)) kind = {file.RecordName(), file.import != ConfigImport::No};
    });
    return kind;
}

// One error a line, with no line break after the last.
std::string Joined(const std::vector<ConfigError>& errors) {
    std::string text;
    for (const ConfigError& e : errors) {
        if (!text.empty()) text += '\n';
        text += e.Text();
    }
    return text;
}

// A value on one line, with a space after each ":" and ",", as the authored files are written.
// A float that is a whole number is written without its ".0", as an author would.
void WriteInline(const Json& value, std::string& out) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            // The key is dumped as a JSON string, so quotes and control characters in it are
            // escaped.
            out += Json(it.key()).dump();
            out += ": ";
            WriteInline(it.value(), out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) out += ", ";
            WriteInline(value[i], out);
        }
        out += ']';
    } else if (value.is_number_float() && std::isfinite(value.get<double>()) &&
               value.get<double>() == std::trunc(value.get<double>()) && std::fabs(value.get<double>()) < 1e15) {
        // 3.0 is written as 3, while 2.5 goes to the plain dump below. The limit of 1e15 keeps the
        // cast within the range of a 64-bit integer, and the finite test keeps infinities and NaN
        // away from it.
        out += Json(static_cast<std::int64_t>(value.get<double>())).dump();
    } else {
        out += value.dump();
    }
}

// The temporary file of a write in progress, for the signal handlers to remove: a path in a
// fixed buffer, since a handler may not allocate.
char g_Temporary[4096];
volatile std::sig_atomic_t g_HasTemporary = 0;
constexpr int CLEANED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void RemoveTemporaryAndDie(int signal) {
    if (g_HasTemporary) ::unlink(g_Temporary);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// While a named temporary file exists, an interrupt removes it before the process ends.
class TemporaryGuard {
public:
    explicit TemporaryGuard(const std::filesystem::path& path) {
        const std::string& text = path.native();
        if (text.size() >= sizeof g_Temporary) return;
        std::memcpy(g_Temporary, text.c_str(), text.size() + 1);
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryAndDie;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(CLEANED_SIGNALS); ++i) ::sigaction(CLEANED_SIGNALS[i], &action, &m_Old[i]);
        g_HasTemporary = 1;
        m_Armed = true;
    }
    ~TemporaryGuard() {
        if (!m_Armed) return;
        g_HasTemporary = 0;
        for (std::size_t i = 0; i < std::size(CLEANED_SIGNALS); ++i) ::sigaction(CLEANED_SIGNALS[i], &m_Old[i], nullptr);
    }
    TemporaryGuard(const TemporaryGuard&) = delete;
    TemporaryGuard& operator=(const TemporaryGuard&) = delete;

private:
    struct sigaction m_Old[std::size(CLEANED_SIGNALS)] {};
    bool m_Armed = false;
};

std::string TemporaryPrefix(const std::filesystem::path& file) { return "." + file.filename().string() + ".import-"; }

// Temporary files of earlier imports of this file that were killed outright (no handler runs
// for SIGKILL): those whose process is gone.
void RemoveStaleTemporaries(const std::filesystem::path& file) {
    const std::string prefix = TemporaryPrefix(file);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto pid = static_cast<pid_t>(std::stol(digits));
        if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) std::filesystem::remove(entry.path(), ec);
    }
}

bool WriteAll(int fd, const std::string& text) {
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the whole file: temporary file, flushed to disk, then renamed over the old one, so a
// crash or a full disk leaves the old file or the new one, never half of one. A link is
// followed: the file it points at is the one written (the rename happens beside it), and the
// file keeps its mode and, where allowed, its owner. The temporary file has no name until it
// is complete (O_TMPFILE, where the file system has it), so a kill while writing leaves nothing;
// a failure or an interrupt removes a named one, and one left by a kill is removed by the next
// import of the file.
bool WriteAtomically(const std::filesystem::path& file, const std::string& text, std::string& error) {
    std::error_code ec;
    std::filesystem::path target = std::filesystem::canonical(file, ec);
    if (ec) target = file;
    struct stat info {};
    const bool existed = ::stat(target.c_str(), &info) == 0;
    const mode_t mode = existed ? (info.st_mode & 07777) : 0644;
    RemoveStaleTemporaries(target);
    const std::filesystem::path temporary = target.parent_path() / (TemporaryPrefix(target) + std::to_string(::getpid()));

    bool named = false;
    int fd = -1;
#ifdef O_TMPFILE
    fd = ::open(target.parent_path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
#endif
    std::optional<TemporaryGuard> guard;
    if (fd < 0) {
        guard.emplace(temporary);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        named = fd >= 0;
    }
    if (fd < 0) {
        error = "cannot write " + temporary.string() + ": " + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, text) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    if (ok && existed && (info.st_uid != ::geteuid() || info.st_gid != ::getegid()))
        (void)!::fchown(fd, info.st_uid, info.st_gid);  // kept where allowed; a plain user cannot give a file away
    int saved = errno;
    if (ok && !named) {
        guard.emplace(temporary);
        ::unlink(temporary.c_str());  // a leftover of this process id
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        ok = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0;
        saved = errno;
        named = ok;
    }
    // Renamed before the descriptor is closed: the named file lives one call, not two.
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        error = "cannot write " + file.string() + ": " + std::strerror(saved);
        if (named) std::filesystem::remove(temporary, ec);
    }
    return ok;
}

}  // namespace

const std::vector<AssetType>& ConfigAsset::Types() {
    static const std::vector<AssetType> types = [] {
        std::vector<AssetType> out;
        ForEachConfigFile([&](const auto& file) {
            using T = typename std::decay_t<decltype(file)>::Record;
            if (file.import == ConfigImport::ByType) out.push_back({file.RecordName(), &Records::ShapeOf<T>(), file.FileName(0)});
        });
        return out;
    }();
    return types;
}

std::optional<ConfigAsset> ConfigAsset::Open(const std::filesystem::path& file, const std::string& typeName,
                                             std::string& error, bool& usage) {
    usage = false;
    const std::string fileName = file.filename().string();
    const FileKind kind = KindOfFile(fileName);
    const std::string& fromName = kind.type;
    if (!fromName.empty() && !kind.imported) {
        usage = true;
        error = fileName + " is not written by the import";
        return std::nullopt;
    }
    if (!fromName.empty() && !typeName.empty() && typeName != fromName) {
        usage = true;
        error = fileName + " holds a " + fromName + ", not a " + typeName;
        return std::nullopt;
    }
    const std::string wanted = fromName.empty() ? typeName : fromName;
    if (wanted.empty()) {
        usage = true;
        error = fileName + " is not one of the game's configuration files: name its record type with --type";
        return std::nullopt;
    }
    const auto& types = Types();
    const auto type = std::find_if(types.begin(), types.end(), [&](const AssetType& t) { return t.name == wanted; });
    if (type == types.end()) {
        usage = true;
        error = "no configuration record is called " + wanted + " (";
        for (std::size_t i = 0; i < types.size(); ++i) error += (i ? ", " : "") + types[i].name;
        error += ")";
        return std::nullopt;
    }

    ConfigErrors errors(file.string());
    const auto text = ConfigJson::ReadFileText(file, errors);
    std::optional<Json> json;
    if (text) json = ConfigJson::ReadText(*text, errors);
    if (json && !json->is_object()) errors.Fail("", "the file holds no JSON object");
    if (!errors.Empty()) {
        error = Joined(errors.Take());
        return std::nullopt;
    }
    ConfigAsset asset;
    asset.m_File = file;
    asset.m_Name = file.stem().string();
    asset.m_Type = *type;
    asset.m_Type.checkFile = fromName.empty() ? type->checkFile : fileName;
    asset.m_Content = std::move(*json);
    asset.m_FileText = *text;
    asset.m_Text = *text;
    return asset;
}

// On failure the content and text stay as they were, so a refused import leaves the asset usable.
// The parsed content and its text change together.
bool ConfigAsset::Replace(Json content, std::string& error) {
    std::string text = Format(content);
    const auto errors = GameConfigLoader::CheckText(m_Type.checkFile, text, m_File.string());
    if (!errors.empty()) {
        error = Joined(errors);
        return false;
    }
    m_Content = std::move(content);
    m_Text = std::move(text);
    return true;
}

// After a failed write m_FileText keeps its old value, so the asset stays dirty and Save can be
// called again.
bool ConfigAsset::Save(std::string& error) {
    if (!IsDirty()) return true;
    if (!WriteAtomically(m_File, m_Text, error)) return false;
    m_FileText = m_Text;
    return true;
}

// {"a":1.0,"b":[{"x":2},{"x":3}]} becomes seven lines: the opening brace, "a": 1, then "b": [ with
// one line for each of the two entries, the closing bracket and the closing brace. Only lists
// directly below the top level are spread out; deeper ones stay on their entry's line.
std::string ConfigAsset::Format(const Json& json) {
    if (!json.is_object() || json.empty()) {
        std::string out;
        WriteInline(json, out);
        return out + "\n";
    }
    std::string out = "{\n";
    bool first = true;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += "  " + Json(it.key()).dump() + ": ";
        const Json& value = it.value();
        // An empty list takes the other branch and is written as [] on its member's line.
        if (value.is_array() && !value.empty()) {
            out += "[\n";
            for (std::size_t i = 0; i < value.size(); ++i) {
                out += "    ";
                WriteInline(value[i], out);
                out += i + 1 < value.size() ? ",\n" : "\n";
            }
            out += "  ]";
        } else {
            WriteInline(value, out);
        }
    }
    return out + "\n}\n";
}

}  // namespace ZEQModules
