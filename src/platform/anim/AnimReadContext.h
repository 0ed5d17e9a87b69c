#pragma once
#include <string>
#include <vector>

#include "platform/core/ReadContext.h"

namespace pg {

// Where animation files report their problems: "file: /json/pointer: problem". They hold no
// object references or templates.
class AnimReadContext : public ReadContext {
public:
    explicit AnimReadContext(std::string file) : file_(std::move(file)) {}

    void Error(const std::string& problem) override;
    Object* ResolveRef(const Json&) override { return nullptr; }
    GameObject* LoadTemplate(const std::string&) override;

    const std::string& file() const { return file_; }
    const std::vector<std::string>& errors() const { return errors_; }
    std::vector<std::string>& errors() { return errors_; }

private:
    std::string file_;
    std::vector<std::string> errors_;
};

}  // namespace pg
