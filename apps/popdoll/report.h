// The --report snapshot: a JSON object written at exit. Systems add their fields through
// providers, so the app does not need to know every subsystem.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace popdoll {

class Report {
public:
    using Provider = std::function<void(nlohmann::json&)>;
    void AddProvider(Provider p) { providers_.push_back(std::move(p)); }
    void RecordFrameMs(double ms) { frameMs_.push_back(ms); }
    nlohmann::json Build() const;
    /// Write to path; logs an error and returns false when the file can't be written.
    bool Write(const std::string& path) const;

private:
    std::vector<Provider> providers_;
    std::vector<double> frameMs_;
};

}  // namespace popdoll
