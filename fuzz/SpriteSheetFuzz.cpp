// Fuzzes the sprite-sheet frame-list reader: the input is the text of a sheet's .json (Aseprite's JSON,
// array or hash form, with the game's pivots and points).
#include <cmath>
#include <string>

#include "SheetJson.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qm::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qm::render_detail::ParsedSheet sheet;
    std::string error;
    // The reader takes a std::string, so the input is copied into one first.
    const bool ok = qm::render_detail::ParseSheetJson(std::string(qm::fuzz::Text(data, size)), sheet, error);
    QM_FUZZ_CHECK(ok || !error.empty(), "a frame list that fails says why");
    if (ok) {
        for (const qm::render_detail::ParsedFrame& f : sheet.frames) {
            // The corner may be at 0 but the size may not be: 16x16 at 0,0 passes, a width of 0
            // does not. The picture's own size is not compared here.
            QM_FUZZ_CHECK(f.rect.x >= 0 && f.rect.y >= 0 && f.rect.w > 0 && f.rect.h > 0,
                          "a frame is a rectangle inside the picture's quadrant");
            QM_FUZZ_CHECK(f.durationMs >= 0, "a frame does not last a negative time");
            QM_FUZZ_CHECK(!f.hasPivot || (std::isfinite(f.pivot.x) && std::isfinite(f.pivot.y)),
                          "a pivot is finite");
            for (const auto& [name, p] : f.points)
                QM_FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y), "a point is finite");
        }
        // Both ends are indices into frames and both are included: with 4 frames, 0 to 3 is the
        // widest tag. Testing from first keeps to from being negative when it is cast to size_t.
        for (const qm::FrameTag& t : sheet.tags)
            QM_FUZZ_CHECK(t.from >= 0 && t.from <= t.to && static_cast<size_t>(t.to) < sheet.frames.size(),
                          "a tag spans frames of the sheet");
    }
    qm::fuzz::EndInput();
    return 0;
}
