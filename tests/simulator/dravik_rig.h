#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "common/chip_keys.h"
#include "common/dravik_driver.h"
#include "platform/library.h"
#include "simulator/little_endian.h"
#include "tests/support/test_bench.h"

namespace kelmora::test {

/// Speaks to the driver library in bare command blocks.
class DravikRig : public testing::Test {
protected:
    static constexpr uint32_t kOk = 0x80;
    static constexpr uint32_t kFlash = 0x08000000;
    static constexpr uint32_t kRam = 0x20000000;
    static constexpr uint32_t kDhcsr = 0xE000EDF0;

    ~DravikRig() override { Close(); }

    void Open() {
        Close();
        ASSERT_TRUE(driver_) << driver_.Error();
        ASSERT_EQ(driver_.Find<decltype(Dravik_OpenDevice)>("Dravik_OpenDevice")(0, 0, 0, &handle_), kDravikSuccess);
    }

    void Close() {
        if (handle_) driver_.Find<decltype(Dravik_CloseDevice)>("Dravik_CloseDevice")(handle_);
        handle_ = nullptr;
    }

    /// Opens the probe on this chip and halts the core. Gives the status of entering SWD.
    uint32_t Connect(const std::string& chip) {
        bench.Set("Chip", chip);
        Open();
        EXPECT_TRUE(Ask({0xF3, 0x07}, 0));
        const uint32_t status = Status({0xF2, 0x30, 0xA3});
        Write(kDhcsr, 0xA05F0003);
        return status;
    }

    bool Send(const Bytes& cdb, Bytes& data, uint8_t direction) {
        probe_request_t request{.direction = direction, .data = data.data()};
        request.dataLength = static_cast<uint32_t>(data.size());
        std::ranges::copy(cdb, request.cdb);
        const auto send = driver_.Find<decltype(Dravik_SendCommand)>("Dravik_SendCommand");
        return send(handle_, &request, kDravikTimeoutMs) == kDravikSuccess;
    }

    std::optional<Bytes> Ask(const Bytes& cdb, size_t length) {
        Bytes answer(length);
        return Send(cdb, answer, probe_request_t::kFromProbe) ? std::optional(answer) : std::nullopt;
    }

    uint32_t Status(const Bytes& cdb) { return sim::LoadLittle(Ask(cdb, 2).value_or(Bytes(2)).data(), 2); }

    static Bytes Block(Bytes cdb, std::initializer_list<uint32_t> words) {
        for (const uint32_t word : words) {
            cdb.resize(cdb.size() + 4);
            sim::StoreLittle(&cdb[cdb.size() - 4], 4, word);
        }
        return cdb;
    }

    std::optional<uint32_t> Value(const Bytes& cdb) {
        const Bytes answer = Ask(cdb, 8).value_or(Bytes(8));
        return answer[0] == kOk ? std::optional(sim::LoadLittle(&answer[4], 4)) : std::nullopt;
    }

    std::optional<uint32_t> Read(uint32_t address) { return Value(Block({0xF2, 0x36}, {address})); }
    bool Write(uint32_t address, uint32_t value) { return Status(Block({0xF2, 0x35}, {address, value})) == kOk; }

    void WriteEach(uint32_t address, std::initializer_list<uint32_t> values) {
        for (const uint32_t value : values) EXPECT_TRUE(Write(address, value));
    }

    void Reset() { Write(0xE000ED0C, 0x05FA0004); }

    /// Starts the code at the start of RAM, and gives the PC if it has halted by the next command.
    std::optional<uint32_t> Run(uint32_t code, uint32_t r0, uint32_t r1) {
        Write(kRam, code);
        using Setting = std::pair<uint8_t, uint32_t>;
        for (const auto& [number, value] : {Setting{0, r0}, {1, r1}, {15, kRam}, {16, 0x01000000}}) {
            EXPECT_EQ(Status(Block({0xF2, 0x34, number}, {value})), kOk);
        }
        Write(kDhcsr, 0xA05F0001);
        return Value({0xF2, 0x33, 15});
    }

    /// Has the core make one store, since the probe cannot move a halfword.
    bool Store(uint32_t address, uint32_t size, uint32_t value) {
        constexpr std::array<uint32_t, 5> kStoreThenBreak{0, 0xBEBE7001, 0xBEBE8001, 0, 0xBEBE6001};
        const bool stored = Run(kStoreThenBreak[size], address, value) == kRam + 2;
        Write(kDhcsr, 0xA05F0003);
        return stored;
    }

    TestBench bench;

private:
    platform::Library driver_{"../bin/DravikUSBDriver.dll"};
    void* handle_ = nullptr;
};

}  // namespace kelmora::test
