/*
 * Turns command-line arguments into one import: parse, open the configuration file, get a table
 * from a local CSV or a download, map the table onto the file, then write it unless nothing
 * changed or the run is dry. Each step fills a shared error text on failure, and RunImportCommand
 * hands that text to Refuse, which also picks the exit code. The file is written last, so a
 * refusal at any earlier step leaves it as it was.
 */
#include "app/ImportCommand.h"

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

#include "devtools/sheets/ConfigAsset.h"
#include "devtools/sheets/GoogleSheetSettings.h"
#include "devtools/sheets/GoogleSheetUtility.h"
#include "framework/ModuleController.h"
#include "game/config/GameConfigLoader.h"
#include "platform/http/Client.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Log.h"
#include "platform/scene/RunSettings.h"
#include "platform/scene/World.h"

namespace app {

namespace {

using ZEQModules::CsvTable;
using ZEQModules::GoogleSheetUtility;

constexpr int INPUT_ERROR = 1;
constexpr int USAGE_ERROR = 2;
constexpr const char* USAGE =
    "usage: huestack import --asset FILE (--csv CSV | --sheet URL) [--type T] [--dry-run] [--assets DIR]\n";

struct ImportOptions {
    std::string asset, csv, sheet, type, assets;
    bool dryRun = false;
};

// Gives back the code it was passed, so a caller can report and return in one statement. The usage
// text follows only for bad arguments, not for a bad file or sheet.
int Refuse(std::ostream& err, const std::string& why, int code) {
    err << "huestack import: " << why << "\n";
    if (code == USAGE_ERROR) err << USAGE;
    return code;
}

// An empty string in the result means the option was not given, which the checks below rely on.
// Each failure uses the comma operator to set the error and then return nullopt.
std::optional<ImportOptions> Parse(const std::vector<std::string>& args, std::string& error) {
    ImportOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--dry-run") {
            o.dryRun = true;
            continue;
        }
        std::string* target = a == "--asset" ? &o.asset
                            : a == "--csv"   ? &o.csv
                            : a == "--sheet" ? &o.sheet
                            : a == "--type"  ? &o.type
                            : a == "--assets" ? &o.assets
                                             : nullptr;
        if (!target) return (error = "unknown argument \"" + a + "\""), std::nullopt;
        // Refusing an empty value here keeps the next check sound: it sees a repeated option by
        // its target being filled already.
        if (i + 1 >= args.size() || args[i + 1].empty()) return (error = a + " needs a value"), std::nullopt;
        if (!target->empty()) return (error = a + " is given twice"), std::nullopt;
        *target = args[++i];
    }
    if (o.asset.empty()) return (error = "--asset FILE is required"), std::nullopt;
    // Equal emptiness covers both mistakes: neither given is true == true, both given is false ==
    // false. One of each passes.
    if (o.csv.empty() == o.sheet.empty()) return (error = "give one of --csv CSV and --sheet URL"), std::nullopt;
    return o;
}

// The sheet through the same loader the game's editor mode uses: a module holder with the loader
// below it, stepped frame by frame until the download has answered. The request is bounded by
// its own time-out, so the wait is too.
bool Download(const ImportOptions& o, CsvTable& table, std::string& error) {
    // The settings are loaded first, so a bad settings file ends the command before a scene is
    // built or a request sent.
    const auto assets = o.assets.empty() ? GameConfigLoader::DefaultAssetsFolder() : std::filesystem::path(o.assets);
    const GoogleSheetSettingsLoad settings = GoogleSheetSettingsLoader::Load(assets);
    if (!settings.settings) {
        for (const auto& e : settings.errors) error += (error.empty() ? "" : "\n") + e.Text();
        return false;
    }
    auto& world = Engine::World::Instance();
    world.LoadScene([&] {
        Engine::GameObject* holder = world.CreateObject("ModuleController");
        holder->AddComponent<ZEQModules::ModuleController>();
        auto* loader = holder->CreateChild("GoogleSheetToCSV")->AddComponent<ZEQModules::GoogleSheetToCSV>();
        loader->documentBaseUrl = settings.settings->documentBaseUrl;
    });
    // Two flags, because an answer may be a failure: answered ends the loop, ok says whether the
    // table was filled.
    bool answered = false;
    bool ok = false;
    GoogleSheetUtility::DownLoadCsvEditor(
        o.sheet,
        [&](CsvTable&& downloaded) {
            table = std::move(downloaded);
            answered = ok = true;
        },
        [&](const std::string& message) {
            error = message;
            answered = true;
        });
    // Five seconds beyond the loader's own time-out, so that its more exact message has time to
    // arrive before this general one is used.
    const auto giveUp = std::chrono::steady_clock::now() + ZEQModules::GoogleSheetToCSV::DOWNLOAD_TIMEOUT +
                        std::chrono::seconds(5);
    while (!answered) {
        if (std::chrono::steady_clock::now() > giveUp) {
            error = "Error downloading: no answer in time";
            break;
        }
        // Each turn advances the world by 1/60 s but sleeps about 2 ms, so scene time does not
        // follow real time here. That is why the limit above is measured on steady_clock.
        Platform::Http::Client::Instance().Poll();
        world.Step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return ok;
}

// There is no wait loop as in Download: ok is read as soon as the call returns, so a callback must
// have run by then for the read to count as done.
bool ReadCsv(const ImportOptions& o, CsvTable& table, std::string& error) {
    bool ok = false;
    GoogleSheetUtility::GetLocalCsv(
        o.csv,
        [&](CsvTable&& read) {
            table = std::move(read);
            ok = true;
        },
        [&](const std::string& message) { error = message; });
    return ok;
}

}  // namespace

int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Help is looked for in all arguments before parsing, so it answers with 0 even beside
    // arguments that Parse would refuse.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            out << USAGE << "  fills a configuration file's list from a spreadsheet sheet (docs/import.md)\n";
            return 0;
        }
    }
    std::string error;
    const auto o = Parse(args, error);
    if (!o) return Refuse(err, error, USAGE_ERROR);
    // Set before the asset is opened and the sheet fetched, so both run in editor mode.
    Engine::Application::SetMode(Engine::RunMode::Editor);
    // The change count is printed below; the log keeps to warnings, or a terminal shows it twice.
    Engine::Log::SetFilter(Engine::LogSeverity::Warning);

    bool usage = false;
    auto opened = ZEQModules::ConfigAsset::Open(o->asset, o->type, error, usage);
    // Open reports through usage whether the arguments or the file were at fault, which decides
    // between exit codes 2 and 1.
    if (!opened) return Refuse(err, error, usage ? USAGE_ERROR : INPUT_ERROR);
    auto asset = std::make_shared<ZEQModules::ConfigAsset>(std::move(*opened));

    CsvTable table;
    const bool read = o->sheet.empty() ? ReadCsv(*o, table, error) : Download(*o, table, error);
    if (!read) return Refuse(err, error, INPUT_ERROR);

    // The table is moved away here and must not be read afterwards. A count of 0 is a valid
    // result; only an empty optional is a failure.
    const auto changes = GoogleSheetUtility::ParseCSVToScriptableObject(std::move(table), *asset, error);
    if (!changes) return Refuse(err, error, INPUT_ERROR);
    out << asset->Name() << " Change Count: " << *changes << "\n";
    // Tested before IsDirty, so a dry run prints the same line whether or not anything would have
    // changed.
    if (o->dryRun) {
        out << "dry run: " << o->asset << " not written\n";
    } else if (!asset->IsDirty()) {
        out << o->asset << " unchanged\n";
    } else {
        // The change count is already on the output by now, so a failed write shows that line,
        // then the reason on the error stream and exit code 1.
        if (!GoogleSheetUtility::SetDirty(*asset, error)) return Refuse(err, error, INPUT_ERROR);
        out << "wrote " << o->asset << "\n";
    }
    return 0;
}

}  // namespace app
