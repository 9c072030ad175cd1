/*
 * Keeps the table of classes and members that scripts can use, and binds a script's "class:"
 * imports to it. At load time classImport lets deferred providers register their classes, splits
 * the binding text, finds the member and leaves a BoundMember in the routine's tag1. At run time
 * callMember reads that record, builds a MemberCall over the stack and runs the registered adapter
 * inside RunGuarded. The texts "+" and "-" bind to the cast and the nil setter instead and need no
 * table entry. A member must be registered, directly or by a provider, before an import names it.
 */
#include "engine/classes/runtime_classes.h"

#include <cstring>

#include "engine/vm/errors.h"

namespace tessaline::engine {

// The walk starts at this class, so a class counts as its own descendant. Classes are compared by
// address, not by name.
bool TPSRuntimeClass::isDescendantOf(const TPSRuntimeClass& other) const {
    for (const TPSRuntimeClass* c = this; c; c = c->parent_)
        if (c == &other) return true;
    return false;
}

// Lists the upper-case names from this class up to its root, the form HostObject::isClass compares
// against. The limit of 64 names keeps the walk finite whatever the parent links look like.
std::vector<std::string> TPSRuntimeClass::ancestry() const {
    std::vector<std::string> out;
    for (const TPSRuntimeClass* c = this; c && out.size() < 64; c = c->parent_)
        out.push_back(c->name_.upper);
    return out;
}

std::unique_ptr<stdlib::TObject> TPSRuntimeClass::newInstance() const {
    if (!factory) throw MemberCallFailed{};
    auto p = factory();
    if (!p) throw MemberCallFailed{};
    return p;
}

// Names are unique within a class whatever the kind: registering a method under a property's name
// replaces the property.
void TPSRuntimeClass::add(TPSRuntimeClassItem item) {
    for (auto& existing : items_)
        if (existing->name.matches(item.name)) {
            // A new item is put in place rather than the old one changed, so routines already
            // bound keep the item they share.
            existing = std::make_shared<TPSRuntimeClassItem>(std::move(item));
            return;
        }
    items_.push_back(std::make_shared<TPSRuntimeClassItem>(std::move(item)));
}

void TPSRuntimeClass::RegisterMethod(std::string_view name, TPSMemberAdapter fn) {
    // The braces fill the item in field order: name, kind, method, construct, read, write. Each
    // Register function sets only the adapters its kind uses and leaves the others empty.
    add({HashedName(name), TPSClassItemKind::StaticMethod, std::move(fn), {}, {}, {}});
}
void TPSRuntimeClass::RegisterVirtualMethod(std::string_view name, TPSMemberAdapter fn) {
    add({HashedName(name), TPSClassItemKind::VirtualMethod, std::move(fn), {}, {}, {}});
}
void TPSRuntimeClass::RegisterConstructor(std::string_view name, TPSConstructorAdapter fn) {
    add({HashedName(name), TPSClassItemKind::Constructor, {}, std::move(fn), {}, {}});
}
void TPSRuntimeClass::RegisterVirtualConstructor(std::string_view name, TPSConstructorAdapter fn) {
    add({HashedName(name), TPSClassItemKind::VirtualConstructor, {}, std::move(fn), {}, {}});
}
// An empty read or write adapter makes the property one-way; classImport refuses to bind the
// missing direction.
void TPSRuntimeClass::RegisterPropertyHelper(std::string_view name, TPSMemberAdapter read,
                                             TPSMemberAdapter write) {
    add({HashedName(name), TPSClassItemKind::PropertyHelper, {}, {}, std::move(read), std::move(write)});
}
void TPSRuntimeClass::RegisterEventPropertyHelper(std::string_view name, TPSMemberAdapter read,
                                                  TPSMemberAdapter write) {
    add({HashedName(name), TPSClassItemKind::EventPropertyHelper, {}, {}, std::move(read), std::move(write)});
}
void TPSRuntimeClass::RegisterPropertyNameHelper(std::string_view name, TPSMemberAdapter read,
                                                 TPSMemberAdapter write) {
    add({HashedName(name), TPSClassItemKind::PropertyNameHelper, {}, {}, std::move(read), std::move(write)});
}

// Searches this class's own items and not its parents, so a binding text has to name the class
// that registered the member.
std::shared_ptr<const TPSRuntimeClassItem> TPSRuntimeClass::findItem(const HashedName& n) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if ((*it)->name.matches(n)) return *it;
    return nullptr;
}

TPSRuntimeClass* ClassTable::find(const HashedName& n) const {
    for (auto it = classes_.rbegin(); it != classes_.rend(); ++it)
        if ((*it)->name().matches(n)) return it->get();
    return nullptr;
}

TPSRuntimeClass* ClassTable::add(std::string_view name, const TPSRuntimeClass* parent) {
    if (TPSRuntimeClass* c = find(HashedName(name))) {
        // Adding a known class again returns the same entry. A null parent leaves the old link
        // alone, so a repeated call without a parent does not cut the class off from its
        // ancestors.
        if (parent) c->setParent(parent);
        return c;
    }
    // Each class is allocated on its own, so pointers handed out earlier, parent links among them,
    // stay valid as the list grows.
    classes_.push_back(std::make_unique<TPSRuntimeClass>(name, parent));
    return classes_.back().get();
}

// The table is shared with the registry and the bound members, so it lives on for them even if the
// importer goes first.
TPSRuntimeClassImporter::TPSRuntimeClassImporter() : table_(std::make_shared<ClassTable>()) {}

TPSRuntimeClass* TPSRuntimeClassImporter::Add(const TPSRuntimeClass* parent, std::string_view name) {
    return table_->add(name, parent);
}

TPSRuntimeClass* TPSRuntimeClassImporter::FindClass(std::string_view name) const {
    return table_->find(HashedName(name));
}

// Only records the names; provide runs later, from ProvideFor, once a script declares one of these
// classes.
void TPSRuntimeClassImporter::AddDeferred(std::vector<std::string> classNames, Provider provide) {
    Deferred d;
    for (const std::string& n : classNames)
        d.names.emplace_back(n);
    d.provide = std::move(provide);
    deferred_.push_back(std::move(d));
}

// Runs each pending provider whose names match a class type of the loaded script. With the names
// TA and TB and a script that declares only TB, the provider runs once, and the done flag then
// ends the scan over the types. This is called for every class import, so finished entries are
// skipped at once.
void TPSRuntimeClassImporter::ProvideFor(const TPSExec& exec) {
    for (Deferred& d : deferred_) {
        if (d.done) continue;
        for (uint32_t i = 0; i < exec.GetTypeCount() && !d.done; ++i) {
            const TPSTypeRec* t = exec.GetTypeNo(i);
            if (t->baseType() != BaseType::Class) continue;
            const HashedName name(static_cast<const TPSTypeRec_Class*>(t)->className());
            for (const HashedName& n : d.names) {
                if (!n.matches(name)) continue;
                d.done = true; // before it runs: a provider that fails is not tried again
                d.provide(*this);
                break;
            }
        }
    }
}

namespace {

// What an imported "class:" routine is bound to; a VM resource, released when it is cleared.
struct BoundMember {
    // Shared, so the adapters stay alive even if the class later registers another item under this
    // name.
    std::shared_ptr<const TPSRuntimeClassItem> item;
    std::shared_ptr<ClassTable> classes;
    std::shared_ptr<ObjectRegistry> registry;
    // MemberCall only views this string, so it has to live as long as the binding. It stays empty
    // unless the item is a PropertyNameHelper.
    std::string propertyName;
    bool write = false;
    bool hasResult = false;
};

bool callMember(TPSExec& exec, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
    auto* b = static_cast<BoundMember*>(proc.tag1);
    // Declared outside the guarded part, so leaveCall runs on every way out, after the adapter has
    // returned or thrown, and objects freed meanwhile die only then.
    struct CallScope {
        ObjectRegistry& r;
        explicit CallScope(ObjectRegistry& reg) : r(reg) { r.enterCall(); }
        ~CallScope() { r.leaveCall(); }
    } scope(*b->registry);
    return RunGuarded([&] {
        MemberCall call(exec, stack, *b->registry, b->hasResult, b->propertyName);
        const TPSRuntimeClassItem& item = *b->item;
        switch (item.kind) {
        case TPSClassItemKind::Constructor:
        case TPSClassItemKind::VirtualConstructor: {
            // The hidden first argument is the number of the class type the script named.
            const TPSTypeRec* t = exec.GetTypeNo(call.UInt(0));
            if (!t || t->baseType() != BaseType::Class) throw MemberCallFailed{};
            // The adapter gets the class the script named, not the one that registered the
            // constructor, so one registered constructor can serve descendant classes.
            const TPSRuntimeClass* target =
                b->classes->find(HashedName(static_cast<const TPSTypeRec_Class*>(t)->className()));
            if (!target) throw MemberCallFailed{};
            call.ResultCell(item.construct(call, *target));
            return;
        }
        case TPSClassItemKind::StaticMethod:
        case TPSClassItemKind::VirtualMethod:
            // Every method needs its object; nil or freed fails before the member runs.
            if (!call.Wrapper(0)) throw MemberCallFailed{};
            item.method(call);
            return;
        default: {
            if (!call.Wrapper(0)) throw MemberCallFailed{};
            // One item holds both directions; the binding fixed at load time which of them this
            // routine uses.
            const TPSMemberAdapter& helper = b->write ? item.write : item.read;
            if (!helper) throw MemberCallFailed{};
            helper(call);
            return;
        }
        }
    });
}

// "class:+": Org, TypeNo -> Org as the target type. A class target needs an object of that
// class or a descendant (nil stays nil; another class fails the call, a freed object is a
// null pointer); an interface target needs an object or interface that provides it (nil
// stays nil; otherwise "Cannot cast interface").
bool checkedCast(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    // The result is on top at -1, with the first parameter below it at -2 and the second at -3.
    ValueRef org = stack.GetItem(-2);
    const TPSTypeRec* target = exec.GetTypeNo(stack.GetUInt(-3));
    ValueRef result = stack.GetItem(-1);
    if (!target || target->baseType() != result.type->baseType()) return false;
    const BaseType from = org.type->baseType();
    if (from != BaseType::Class && from != BaseType::Interface) return false;
    if (target->baseType() == BaseType::Interface) {
        const InterfaceId& iid = static_cast<const TPSTypeRec_Interface*>(target)->guid();
        const bool isClass = from == BaseType::Class;
        // Nil has nothing to query, so the result is emptied and the cast succeeds.
        if (isClass ? as<ObjectCell*>(org.data) == nullptr : interfaceOf(org.data) == nullptr) {
            releaseInterface(result.data);
            return true;
        }
        ScriptInterface* i = isClass ? objectInterface(liveObject(as<ObjectCell*>(org.data)), iid)
                                     : interfaceOf(org.data)->QueryInterface(iid);
        if (!i) throw EPSException("Cannot cast interface");
        storeAdoptedInterface(result.data, i);
        return true;
    }
    if (target->baseType() != BaseType::Class || from != BaseType::Class) return false;
    ObjectCell* cell = as<ObjectCell*>(org.data);
    // A null object skips the class test, so nil passes through as nil.
    if (ScriptObject* object = liveObject(cell);
        object && !object->isClass(static_cast<const TPSTypeRec_Class*>(target)->className()))
        return false;
    // The cast only checks: the result refers to the same cell as Org, and no new wrapper is made.
    stack.SetValue(-1, org);
    return true;
}

// "class:-": VarNo (by reference) := nil.
bool nilSetter(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    // This routine has no result, so its only parameter is on top of the stack.
    ValueRef v = stack.GetItem(-1);
    BaseType b = v.type->baseType();
    if (b != BaseType::Class && b != BaseType::Interface) return false;
    resetValue(v.type, v.data);
    return true;
}

// The caller must make sure that s holds at least four bytes. memcpy reads them at any alignment,
// in the machine's own byte order.
uint32_t readU32(std::string_view s) {
    uint32_t v = 0;
    std::memcpy(&v, s.data(), 4);
    return v;
}

bool classImport(TPSExec& exec, TPSExternalProcRec& proc, void* tag) {
    auto* importer = static_cast<TPSRuntimeClassImporter*>(tag);
    // Has to come before the table lookup below, which would otherwise miss classes that a
    // provider has yet to register.
    importer->ProvideFor(exec);
    std::string_view text = proc.decl();
    constexpr std::string_view kPrefix = "class:";
    if (text.substr(0, kPrefix.size()) != kPrefix) return false;
    text.remove_prefix(kPrefix.size());
    if (text == "+") {
        proc.handler = checkedCast;
        return true;
    }
    if (text == "-") {
        proc.handler = nilSetter;
        return true;
    }
    // The text is class, "|", member, "|", then raw bytes. For "TA|Count@|" and four bytes, the
    // class is TA, the member is Count and the "@" marks a write. Only the first two bars are
    // searched for, because the raw bytes may contain a bar themselves.
    size_t bar1 = text.find('|');
    if (bar1 == std::string_view::npos) return false;
    size_t bar2 = text.find('|', bar1 + 1);
    if (bar2 == std::string_view::npos) return false;
    std::string_view className = text.substr(0, bar1);
    std::string_view member = text.substr(bar1 + 1, bar2 - bar1 - 1);
    std::string_view rest = text.substr(bar2 + 1);
    bool write = !member.empty() && member.back() == '@';
    if (write) member.remove_suffix(1);

    const TPSRuntimeClass* cls = importer->table()->find(HashedName(className));
    if (!cls) return false;
    auto item = cls->findItem(HashedName(member));
    if (!item) return false;

    auto b = std::make_unique<BoundMember>();
    b->item = item;
    b->classes = importer->table();
    b->registry = ObjectRegistry::forExec(exec, importer->table());
    bool isProperty = item->kind == TPSClassItemKind::PropertyHelper ||
                      item->kind == TPSClassItemKind::EventPropertyHelper ||
                      item->kind == TPSClassItemKind::PropertyNameHelper;
    if (isProperty) {
        // A property carries exactly four bytes, which must not all be zero; they are checked here
        // and not kept.
        if (rest.size() != 4 || readU32(rest) == 0) return false;
        if (write ? !item->write : !item->read) return false;
        b->write = write;
        // A read leaves a result on the stack and a write does not. This shifts the arguments by
        // one: the object is at -2 for a read and at -1 for a write.
        b->hasResult = !write;
        if (item->kind == TPSClassItemKind::PropertyNameHelper) b->propertyName = std::string(member);
    } else {
        // One byte calling convention, then the call-mode text (result flag first).
        if (write || rest.size() < 2) return false;
        b->hasResult = rest[1] == '1';
    }
    proc.handler = callMember;
    // tag1 is a plain pointer; the VM resource added next owns the record and deletes it. On the
    // earlier returns the unique_ptr frees it instead.
    proc.tag1 = b.get();
    exec.AddResource(importer, b.release(), [](TPSExec&, void* p) { delete static_cast<BoundMember*>(p); });
    return true;
}

} // namespace

// The importer is kept by address, as the import's tag and as a resource key, so it must stay
// alive while this VM can still load scripts.
void InstallClassImport(TPSExec& exec, TPSRuntimeClassImporter& importer) {
    exec.AddSpecialImport("class", classImport, &importer);
}

} // namespace tessaline::engine
