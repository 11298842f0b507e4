// Stored JSON records (the player's progress, the services record) as any text: a text is read
// as the record or refused with a reason, and a record read writes a text that reads back as
// the same record.
#include "FuzzSupport.h"
#include "framework/storage/IJsonService.h"
#include "game/records/PlayerSecret.h"
#include "services/records/ServiceData.h"

namespace {

template <Records::Described T>
void ReadsBackAsWritten(ZEQ::IJsonService& json, const std::string& text) {
    std::string error;
    const std::optional<T> record = json.FromJson<T>(text, error);
    if (!record) {
        fuzz::Check(!error.empty(), "a refused text says why");
        return;
    }
    const std::string written = json.ToJson(*record);
    const std::optional<T> again = json.FromJson<T>(written, error);
    fuzz::Check(again.has_value(), "a written record reads back");
    fuzz::Check(json.ToJson(*again) == written, "a written record reads back as itself");
    fuzz::Check(Records::ChangedFields(*record, *again).empty(), "no field changes on the way back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ZEQ::JsonDotNetModule json;
    const std::string text = fuzz::Text(data, size);
    ReadsBackAsWritten<PlayerSecret>(json, text);
    ReadsBackAsWritten<ZEQ::ServiceData>(json, text);
    return 0;
}
