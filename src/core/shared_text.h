// An immutable file text shared between the cache and the current document, so that
// a text of many megabytes is held once.
#pragma once

#include <memory>
#include <string>

namespace quillet {

class SharedText {
public:
    SharedText() = default;
    explicit SharedText(std::string text)
        : p_(std::make_shared<const std::string>(std::move(text))) {}
    const std::string& str() const { return p_ ? *p_ : Empty(); }
    bool empty() const { return !p_ || p_->empty(); }
    size_t size() const { return p_ ? p_->size() : 0; }

private:
    static const std::string& Empty() {
        static const std::string e;
        return e;
    }
    std::shared_ptr<const std::string> p_;
};

}  // namespace quillet
