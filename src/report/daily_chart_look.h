#pragma once

// The colours of the daily chart, the same on screen and in the PDF: the XML side blue, the
// ledger side green, and both bars of a day that differs red.

namespace quiral::report {

struct ChartColour {
    int red, green, blue;
};

inline constexpr ChartColour kXmlBar{74, 144, 217};
inline constexpr ChartColour kLedgerBar{92, 170, 92};
inline constexpr ChartColour kXmlBarDiffers{229, 57, 53};
inline constexpr ChartColour kLedgerBarDiffers{150, 20, 20};

inline constexpr const char* kXmlSeriesName = "XML sem canceladas";
inline constexpr const char* kLedgerSeriesName = "Livro Saída";
inline constexpr const char* kDiffersLegend = "Dia com diferença";

} // namespace quiral::report
