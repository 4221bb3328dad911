#pragma once

#include <cstdint>

// The colours the results are shown in, as 0xRRGGBB. The results view (ui/) and the workbook
// export both read them here, so the screen and the file agree.

// The background of every footer and averages line: the groups', the sub-groups' and the grid's.
constexpr std::uint32_t kFooterColour = 0xE7E9F2;
// A failed page's response cell (IsFailedResponse), with black text.
constexpr std::uint32_t kFailedCellColour = 0xFE9A9A;
