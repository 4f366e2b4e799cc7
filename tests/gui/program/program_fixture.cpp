/*
 * Writes a test's bytes as an Intel HEX file in the fixture's scratch folder.
 */
#include "tests/gui/program/program_fixture.h"

#include "tests/support/intel_hex.h"

namespace kelmora::test {

std::string ProgramTest::HexFile(const std::string& name, uint32_t address, const Bytes& bytes) const {
    return files.Write(name, IntelHex(address, bytes));
}

}  // namespace kelmora::test
