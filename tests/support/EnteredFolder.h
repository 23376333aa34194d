#pragma once
// An existing folder (the built data folder, say) as the working directory
// for a test: enter() changes into it, and the folder the test started in
// comes back when the object goes. The file layer's path cache is cleared at
// both changes, so names resolve in the folder that is current.

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "platform/PlatformFile.h"

namespace foldertest
{

class EnteredFolder
{
public:
    EnteredFolder() = default;
    EnteredFolder(const EnteredFolder&) = delete;
    EnteredFolder& operator=(const EnteredFolder&) = delete;
    ~EnteredFolder()
    {
        if (entered())
        {
            EXPECT_EQ(chdir(previous.c_str()), 0);
        }
        platform::clearPathCache();
    }

    // True when the change succeeded; the test should stop otherwise.
    bool enter(const std::string& folder)
    {
        char buf[4096];
        if (!getcwd(buf, sizeof buf) || chdir(folder.c_str()) != 0)
            return false;
        previous = buf;
        platform::clearPathCache();
        return true;
    }
    bool entered() const { return !previous.empty(); }

private:
    std::string previous;
};

} // namespace foldertest
