// Who the plug-in is, in every format it is built for: name, version, vendor.
#pragma once

inline constexpr char dataProductName[] = "Quarlen 1st-order low shelf example";
// The multichannel edition: the same filter on every channel of a track.
inline constexpr char dataStereoProductName[] = "Quarlen 1st-order low shelf example (stereo)";
inline constexpr char dataProductVersion[] = "1.3.0.1";
inline constexpr char dataVendor[] = "Velkaran";
inline constexpr char dataVendorUrl[] = "https://velkaran.example";
inline constexpr char dataVendorEmail[] = "mailto:plugins@velkaran.example";
