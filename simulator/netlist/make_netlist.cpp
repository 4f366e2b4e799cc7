// Makes one stand-in netlist file for the simulated emulator:
//
//   make_netlist <file> <crypt mode> <FPGA idcode> <controller|proto|emulator> <stream length> <settings file>
//                [mcu=<type>,<ident>] [cut=<bytes>] [key=other]
//
// The settings file is Mendo's, whose NetlistKey enciphers mode 1. `cut` keeps only the first bytes of the stream,
// and `key=other` enciphers with a key that is not the setting's. Nothing here prints the key.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "simulator/netlist/netlist.h"

namespace {

using namespace kelmora::sim::netlist;

std::optional<Key> ReadKey(const char* settings) {
    std::ifstream file(settings);
    for (std::string line; std::getline(file, line);) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos || line.find("NetlistKey") >= equals) continue;
        std::istringstream words(line.substr(equals + 1));
        Key key{};
        for (uint32_t& word : key) {
            std::string text;
            if (!(words >> text)) return std::nullopt;
            word = static_cast<uint32_t>(std::stoul(text, nullptr, 0));
        }
        return key;
    }
    return std::nullopt;
}

std::optional<DesignKind> KindOf(const std::string& name) {
    if (name == "controller") return DesignKind::Controller;
    if (name == "proto") return DesignKind::Proto;
    if (name == "emulator") return DesignKind::Emulator;
    return std::nullopt;
}

int Fail(const std::string& why) {
    std::cerr << "make_netlist: " << why << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) return Fail("usage: <file> <mode> <fpga> <design> <length> <settings> [options]");
    const int mode = std::atoi(argv[2]);
    Design design{.fpga = static_cast<uint32_t>(std::stoul(argv[3], nullptr, 0))};
    const auto kind = KindOf(argv[4]);
    if (!kind) return Fail("unknown design");
    design.kind = *kind;
    std::optional<Key> key = ReadKey(argv[6]);
    if (!key) return Fail("no NetlistKey in the settings");

    size_t cut = SIZE_MAX;
    for (int i = 7; i < argc; ++i) {
        const std::string option = argv[i];
        if (option.starts_with("mcu=")) {
            const size_t comma = option.find(',');
            design.mcuType = static_cast<uint16_t>(std::stoul(option.substr(4, comma - 4), nullptr, 0));
            design.mcuIdent = static_cast<uint16_t>(std::stoul(option.substr(comma + 1), nullptr, 0));
            design.pgNet = 0x03;
            design.evolNet = 0x01;
        } else if (option.starts_with("cut=")) {
            cut = std::stoul(option.substr(4), nullptr, 0);
        } else if (option == "key=other") {
            for (uint32_t& word : *key) word = ~word;
        } else {
            return Fail("unknown option " + option);
        }
    }

    std::vector<uint8_t> stream = MakeStream(design, static_cast<uint32_t>(std::stoul(argv[5], nullptr, 0)));
    stream.resize(std::min(cut, stream.size()));
    if (mode == 1) Encipher(*key, stream);
    stream.insert(stream.begin(), static_cast<uint8_t>(mode));

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
    return out ? 0 : Fail(std::string("cannot write ") + argv[1]);
}
