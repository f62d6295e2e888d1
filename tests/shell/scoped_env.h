#pragma once
// Sets (or removes) environment variables for the life of the object and puts the old values back.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system_info.h"

namespace ambrel::test {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first, it->second);
    }
    // nullopt removes the variable.
    void set(const std::string& name, std::optional<std::string> value) {
        saved_.emplace_back(name, platform::getEnv(name));
        apply(name, value);
    }

private:
    static void apply(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            platform::setEnv(name, *value);
        } else {
            platform::unsetEnv(name);
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace ambrel::test
