#pragma once
// A private drive folder per test, announced through CORVANTH_VRECORDER_DIR
// so that the factory and every other process of the test use it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/devices/virtualdrivestore.h"
#include "engine/devices/virtualrecorder.h"

namespace corvanth::engine::test {

class VRecorderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/corvanth-vrec-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_base = pattern;
        m_root = m_base + "/drives";
        setenv("CORVANTH_VRECORDER_DIR", m_root.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("CORVANTH_VRECORDER_DIR");
        std::error_code ec;
        std::filesystem::remove_all(m_base, ec);
    }

    // Drive letter with a fresh medium of the given type in it.
    VirtualRecorder drive(char letter, int typeCode, int64_t capacity = -1)
    {
        VirtualDriveStore store(m_root);
        if (!store.loadInfo(letter)) {
            EXPECT_TRUE(store.createDrive(VirtualDriveStore::defaultDriveInfo(letter)).ok());
        }
        VirtualRecorder rec(store.driveDir(letter));
        EXPECT_TRUE(rec.insertMedium(MediumState::blank(typeCode, capacity)).ok());
        return rec;
    }

    std::string m_base;
    std::string m_root;
};

} // namespace corvanth::engine::test
