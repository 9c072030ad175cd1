#pragma once
// The roots of the class library: TObject and TPersistent, the opaque object handles that
// string lists carry, and the notification hook type.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tessaline::engine::stdlib {

using LongInt = int32_t;
using Word = uint16_t;

// A script object stored alongside a list string (TStrings.Objects). The list never looks
// inside it; 0 is nil.
using ObjectHandle = std::uintptr_t;
constexpr ObjectHandle kNilObject = 0;

class TObject {
public:
    virtual ~TObject() = default;
    virtual std::string ClassName() const { return "TObject"; }
};

// procedure (Sender: TObject)
using TNotifyEvent = std::function<void(TObject& sender)>;

class TPersistent : public TObject {
public:
    std::string ClassName() const override { return "TPersistent"; }
    // Copies source into this object. Classes that know how to take a source override
    // Assign; otherwise the source may know how to copy itself (AssignTo); failing both,
    // ExceptionError "Cannot assign a <source class> to a <class>" (nil reads as "nil").
    virtual void Assign(const TPersistent* source);

protected:
    virtual void AssignTo(TPersistent& dest) const;
};

} // namespace tessaline::engine::stdlib
