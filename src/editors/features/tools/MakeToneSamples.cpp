// Makes the sample tone files of the tool's system type: short 8 kHz 16-bit
// mono wave files, one per tone the type can sound, written into the sample
// folder under the given install folder.
#include "../SampleToneNames.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// The sample count, the phase step and the wave header all use this rate; they must agree, or
// pitch and length come out wrong.
constexpr int kRate = 8000;
constexpr double kPi = 3.14159265358979323846;

// Low byte first, as wave files need: 8000 (0x1F40) is written as 40 1F.
void put16(std::string& out, std::uint32_t v)
{
    out += char(v & 0xff);
    out += char((v >> 8) & 0xff);
}

void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

/// A frequency that may change over time, with an envelope.
struct Sound {
    double seconds;
    double (*frequency)(double t, int toneCode, bool enhanced);
    // The loudness as a share of full scale; it must stay within 1 or the 16-bit sample overflows.
    double (*level)(double t);
};

// code indexes five-entry tables, so only 0 to 4 may come here; soundOf sends 5 to 9 to other
// functions.
double steady(double, int code, bool enhanced)
{
    static const double plain[] = {0, 600, 650, 700, 1250};
    static const double newer[] = {0, 683, 512, 0, 0};
    return enhanced ? newer[code] : plain[code];
}
double highLow(double t, int, bool)
{
    return std::fmod(t, 0.5) < 0.25 ? 960 : 640;
}
double warble(double t, int, bool)
{
    return 750 + 150 * std::sin(2 * kPi * 10 * t);
}
double chimeHigh(double, int, bool)
{
    return 1047;
}
double chimeLow(double, int, bool)
{
    return 784;
}
double dualChime(double t, int, bool)
{
    // The pitch drops at one second, just when decay starts afresh, so the second note is struck
    // anew.
    return t < 1.0 ? 1047 : 784;
}
double flat(double)
{
    return 0.6;
}
double decay(double t)
{
    // Falls from 0.8 to about 0.04 within each second, then jumps back to 0.8.
    return 0.8 * std::exp(-3.0 * std::fmod(t, 1.0));
}

Sound soundOf(int code)
{
    switch (code) {
    case 5:
        return {2.0, highLow, flat};
    case 6:
        return {2.0, warble, flat};
    case 7:
        return {1.5, chimeHigh, decay};
    case 8:
        return {1.5, chimeLow, decay};
    case 9:
        return {2.5, dualChime, decay};
    default:
        return {1.5, steady, flat};
    }
}

std::string wave(int code, bool enhanced)
{
    const Sound s = soundOf(code);
    const int n = int(s.seconds * kRate);
    std::string data;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // The phase is summed step by step so that the wave stays continuous when the frequency
        // changes; computing it from t and the current frequency would make it jump.
        phase += 2 * kPi * s.frequency(t, code, enhanced) / kRate;
        // The first and last 80 samples (10 ms) fade: sample 40 is at half level.
        const double ramp = std::min(1.0, std::min(i, n - 1 - i) / 80.0); // no clicks at the ends
        const auto v = std::int16_t(std::lround(32767 * s.level(t) * ramp * std::sin(phase)));
        put16(data, std::uint16_t(v));
    }
    std::string out = "RIFF";
    // 36 counts the header bytes after this field: 4 for WAVE, 24 for the format chunk and 8 for
    // the data chunk's head. A 1.5 s tone has 12000 samples, 24000 bytes, so 24036 is written.
    put32(out, std::uint32_t(36 + data.size()));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, kRate);
    put32(out, kRate * 2); // bytes a second
    put16(out, 2);         // block size
    put16(out, 16);        // bits a sample
    out += "data";
    put32(out, std::uint32_t(data.size()));
    return out + data;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-tone-samples INSTALL_FOLDER [TOOL_TYPE]\n");
        return 2;
    }
    const int type = argc > 2 ? std::atoi(argv[2]) : 4;
    const char* folder = qmb::SampleToneFolder(type);
    // A type without a sample folder is no error: nothing is written and the run succeeds.
    if (!folder)
        return 0;
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / folder;
    std::filesystem::create_directories(dir);
    const bool enhanced = type != 0 && type != 1;
    for (int code = 1; code <= 9; ++code) {
        const char* name = qmb::SampleToneFile(type, code);
        if (!name)
            continue;
        // Binary mode keeps sample bytes that equal a line feed from being changed on Windows.
        std::ofstream f(dir / name, std::ios::binary | std::ios::trunc);
        const std::string bytes = wave(code, enhanced);
        f.write(bytes.data(), std::streamsize(bytes.size()));
        if (!f) {
            std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
            return 1;
        }
    }
    return 0;
}
