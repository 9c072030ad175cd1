#pragma once
// The run-time side of host classes: TPSRuntimeClass entries with their registered
// members (C++ adapters over the native classes), the importer that holds them, and the
// "class" special import that binds the members a script uses when it is loaded.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/classes/member_call.h"
#include "engine/core/names.h"
#include "engine/vm/exec.h"

namespace tessaline::engine {

class TPSRuntimeClass;

using TPSMemberAdapter = std::function<void(MemberCall&)>;
// Creates an instance for a constructor call; `target` is the class named by the
// script (the registering class or a descendant). Returns the new object's cell.
using TPSConstructorAdapter = std::function<ObjectCell*(MemberCall&, const TPSRuntimeClass& target)>;

// Item kinds, by their registration code.
enum class TPSClassItemKind : uint8_t {
    StaticMethod = 0,
    VirtualMethod = 1,
    PropertyHelper = 3,
    Constructor = 4,
    VirtualConstructor = 5,
    EventPropertyHelper = 6,
    PropertyNameHelper = 7
};

struct TPSRuntimeClassItem {
    HashedName name;
    TPSClassItemKind kind;
    TPSMemberAdapter method;         // methods
    TPSConstructorAdapter construct; // constructors
    TPSMemberAdapter read, write;    // property helpers (either may be empty)
};

class TPSRuntimeClass {
public:
    using Factory = std::function<std::unique_ptr<stdlib::TObject>()>;

    TPSRuntimeClass(std::string_view name, const TPSRuntimeClass* parent) : name_(name), parent_(parent) {}
    const HashedName& name() const { return name_; }
    const TPSRuntimeClass* parent() const { return parent_; }
    void setParent(const TPSRuntimeClass* p) { parent_ = p; }
    bool isDescendantOf(const TPSRuntimeClass& other) const;
    // Upper-case names of the class and its ancestors, own first.
    std::vector<std::string> ancestry() const;

    // A default instance, for constructors inherited from a class that takes no
    // arguments (TObject.Create); empty when the class cannot be built that way.
    Factory factory;
    // The instance for `target`'s default constructor; fails the call when it has none.
    std::unique_ptr<stdlib::TObject> newInstance() const;

    // Registering a name again replaces the earlier item (re-registration changes nothing).
    void RegisterMethod(std::string_view name, TPSMemberAdapter fn);
    void RegisterVirtualMethod(std::string_view name, TPSMemberAdapter fn);
    void RegisterConstructor(std::string_view name, TPSConstructorAdapter fn);
    void RegisterVirtualConstructor(std::string_view name, TPSConstructorAdapter fn);
    void RegisterPropertyHelper(std::string_view name, TPSMemberAdapter read, TPSMemberAdapter write);
    void RegisterEventPropertyHelper(std::string_view name, TPSMemberAdapter read, TPSMemberAdapter write);
    void RegisterPropertyNameHelper(std::string_view name, TPSMemberAdapter read, TPSMemberAdapter write);

    // The class's own item of that name, newest first.
    std::shared_ptr<const TPSRuntimeClassItem> findItem(const HashedName& n) const;
    size_t itemCount() const { return items_.size(); }

private:
    void add(TPSRuntimeClassItem item);

    HashedName name_;
    const TPSRuntimeClass* parent_;
    std::vector<std::shared_ptr<TPSRuntimeClassItem>> items_;
};

// The classes of one importer, shared with the bindings of the loaded script.
class ClassTable {
public:
    TPSRuntimeClass* find(const HashedName& n) const;
    TPSRuntimeClass* add(std::string_view name, const TPSRuntimeClass* parent);

private:
    std::vector<std::unique_ptr<TPSRuntimeClass>> classes_;
};

class TPSRuntimeClassImporter {
public:
    using Provider = std::function<void(TPSRuntimeClassImporter&)>;

    TPSRuntimeClassImporter();
    // The class registered under that name; when it exists already only its parent is set
    // (when given).
    TPSRuntimeClass* Add(const TPSRuntimeClass* parent, std::string_view name);
    TPSRuntimeClass* FindClass(std::string_view name) const;
    const std::shared_ptr<ClassTable>& table() const { return table_; }

    // Classes registered only for a script that uses one of them: `provide` runs once,
    // when a loaded script names one of `classNames` (before its members are bound).
    // This keeps what those classes need (a library to load) out of every other run.
    void AddDeferred(std::vector<std::string> classNames, Provider provide);
    // Runs the deferred providers of the classes that `exec`'s loaded types name.
    void ProvideFor(const TPSExec& exec);

private:
    struct Deferred {
        std::vector<HashedName> names;
        Provider provide;
        bool done = false;
    };
    std::shared_ptr<ClassTable> table_;
    std::vector<Deferred> deferred_;
};

// Installs the "class" special import bound to this importer. The bound members keep the
// classes they need, so the importer may be replaced once the VM is cleared.
void InstallClassImport(TPSExec& exec, TPSRuntimeClassImporter& importer);

} // namespace tessaline::engine
