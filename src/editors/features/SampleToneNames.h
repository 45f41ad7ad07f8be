#pragma once
// Where the sample tone files lie, by the system type the tool is built for:
// a folder under the tool's folder and one wave file per tone code. Plain
// tables, shared by the samples window and the build step that makes the files.
#include <cstddef>

namespace qmb
{

/// Folder of the sample files of a tool type (with a trailing slash), or
/// null when that type has none.
constexpr const char* SampleToneFolder(int toolSysType)
{
    switch (toolSysType) {
    case 1:
        return "PX-201Tones/";
    case 3:
        return "PX-202Tones/";
    case 4:
        return "PX-203Tones/";
    case 5:
        return "K-4410Tones/";
    case 6:
        return "ORVTones/";
    default:
        return nullptr;
    }
}

/// File name of the sample of tone code 1 to 9 in the folder of a tool
/// type, or null when the tone has no sample there.
constexpr const char* SampleToneFile(int toolSysType, int toneCode)
{
    constexpr const char* first[10] = {nullptr,          "1-600hz.wav",    "2-650hz.wav",  "3-700hz.wav",
                                       "4-1250hz.wav",   "5-HiLow.wav",    "6-Warble.wav", "7-HighChime.wav",
                                       "8-LowChime.wav", "9-DualChime.wav"};
    constexpr const char* others[10] = {nullptr,     "683hz.wav",  "512hz.wav",     nullptr, nullptr,
                                        "HiLow.wav", "Warble.wav", "HighChime.wav", nullptr, "DualChime.wav"};
    if (toneCode < 1 || toneCode > 9 || SampleToneFolder(toolSysType) == nullptr)
        return nullptr;
    return toolSysType == 1 ? first[toneCode] : others[toneCode];
}

} // namespace qmb
