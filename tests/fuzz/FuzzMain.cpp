// The plain program of a fuzz target (built without libFuzzer): runs every
// file of the folders and the files it is given through the target once.
//
//   fuzz_TARGET [--seeds FOLDER] [FOLDER|FILE]...
//
// --seeds FOLDER first writes the target's seeds into FOLDER and runs them too.
// A finding stops the program (a sanitizer report or an abort); the exit
// status is 0 when every input ran.
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{

bool RunFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray data = f.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    QStringList inputs;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--seeds") && i + 1 < argc) {
            const QString folder = QString::fromLocal8Bit(argv[++i]);
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            qmb::fuzz::MakeSeeds(folder);
            inputs << folder;
        } else {
            inputs << arg;
        }
    }
    int ran = 0;
    bool ok = true;
    for (const QString& input : inputs) {
        if (QFileInfo(input).isDir()) {
            const QDir dir(input);
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
                ok = RunFile(dir.filePath(name)) && ok;
                ++ran;
            }
        } else {
            ok = RunFile(input) && ok;
            ++ran;
        }
    }
    std::printf("%d inputs ran\n", ran);
    return ok && ran > 0 ? 0 : 1;
}
