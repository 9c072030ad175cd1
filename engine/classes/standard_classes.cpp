// TObject, TPersistent and TComponent for scripts.
#include <memory>

#include "engine/classes/class_imports.h"
#include "engine/stdlib/component.h"

namespace tessaline::engine {

namespace {

using stdlib::TComponent;

// Components reachable from scripts: owned by the script or by another component.
class ScriptComponent : public TComponent, public Tracked {
public:
    // Hands the component over from its owner to the caller. Null means it had no owner, so there
    // was nothing to detach.
    std::unique_ptr<stdlib::TObject> detachFromOwner() override {
        if (!Owner()) return nullptr;
        return Owner()->RemoveComponent(*this);
    }
};

// True when `c` is `start` or owns it, directly or further up.
bool ownsOrIs(const TComponent* c, const TComponent* start) {
    for (const TComponent* p = start; p; p = p->Owner())
        if (p == c) return true;
    return false;
}

// Puts a component the script passed under `owner`. A component cannot own itself or
// one of its owners.
void insertInto(MemberCall& call, TComponent& owner, uint32_t pos) {
    TComponent& comp = call.Obj<TComponent>(pos);
    // Refusing here keeps the owner chain free of loops, which the upward walk in ownsOrIs needs
    // in order to end.
    if (ownsOrIs(&comp, &owner)) throw MemberCallFailed{};
    // Cannot be null: Obj above has already failed the call for nil.
    HostObject* w = call.Wrapper(pos);
    if (w->ownsNative()) {
        // Validate while the wrapper still owns the component, so that an insert refused by an
        // exception leaves ownership as it was.
        owner.ValidateInsert(comp);
        std::unique_ptr<stdlib::TObject> p = w->giveAway();
        // The static_cast is valid because p is the same object that Obj returned as a TComponent.
        owner.InsertComponent(std::unique_ptr<TComponent>(static_cast<TComponent*>(p.release())));
    } else {
        // The wrapper has no ownership to give away in this case, so the new owner takes the
        // component itself.
        owner.TakeComponent(comp);
    }
}

// Takes a component from its owner back to the script.
void removeFrom(MemberCall& call, TComponent& owner, TComponent& comp) {
    std::unique_ptr<TComponent> p = owner.RemoveComponent(comp);
    // RemoveComponent gave nothing back, so there is no ownership to pass on and the call ends
    // quietly.
    if (!p) return;
    HostObject* w = call.registry().wrapperOf(&comp);
    // p is now the sole owner and would destroy the component on return. A wrapper the script
    // already knows takes it back; otherwise the registry adopts it under a new one.
    if (w) {
        w->takeBack(std::move(p));
    } else {
        call.registry().adopt(std::move(p));
    }
}

} // namespace

void RegisterStandardClasses_C(TPSPascalCompiler& c) {
    c.AddTypeFromDecl("TComponentStateE",
                      "(csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, "
                      "csUpdating, csFixups, csFreeNotification, csInline, csDesignInstance)");
    c.AddTypeFromDecl("TComponentState", "set of TComponentStateE");
    c.AddTypeFromDecl("TRect", "record Left, Top, Right, Bottom: Integer; end;");

    TPSCompileTimeClass* obj = c.AddClass(nullptr, "TObject");
    TPSCompileTimeClass* pers = c.AddClass(obj, "TPersistent");
    TPSCompileTimeClass* comp = c.AddClass(pers, "TComponent");
    constexpr auto RW = PropertyAccess::ReadWrite, RO = PropertyAccess::ReadOnly;
    declareMembers(obj, {"constructor Create", "procedure Free"});
    declareMembers(pers, {"procedure Assign(Source: TPersistent)"});
    declareMembers(comp,
                   {"function FindComponent(AName: string): TComponent;",
                    "constructor Create(AOwner: TComponent); virtual;", "procedure DESTROYCOMPONENTS",
                    "procedure DESTROYING", "procedure FREENOTIFICATION(ACOMPONENT:TCOMPONENT)",
                    "procedure INSERTCOMPONENT(ACOMPONENT:TCOMPONENT)",
                    "procedure REMOVECOMPONENT(ACOMPONENT:TCOMPONENT)"},
                   {{"Owner", "TComponent", RW},
                    {"COMPONENTS", "TCOMPONENT INTEGER", RO},
                    {"COMPONENTCOUNT", "INTEGER", RO},
                    {"COMPONENTINDEX", "INTEGER", RW},
                    {"COMPONENTSTATE", "Byte", RO},
                    {"DESIGNINFO", "LONGINT", RW},
                    {"NAME", "STRING", RW},
                    {"TAG", "LONGINT", RW}});
}

void RegisterStandardClasses_R(TPSRuntimeClassImporter& r) {
    TPSRuntimeClass* obj = r.Add(nullptr, "TObject");
    TPSRuntimeClass* pers = r.Add(obj, "TPersistent");
    TPSRuntimeClass* comp = r.Add(pers, "TComponent");

    // TObject.Create builds the class the script named, when it can be built without arguments.
    obj->RegisterConstructor("Create", [](MemberCall& call, const TPSRuntimeClass& target) {
        return call.registry().adopt(target.newInstance());
    });
    obj->RegisterMethod("Free", [](MemberCall& call) { call.exec().FreeObject(call.Cell(0)); });
    obj->factory = [] { return std::make_unique<stdlib::TObject>(); };
    pers->factory = [] { return std::make_unique<stdlib::TPersistent>(); };

    pers->RegisterMethod("Assign", [](MemberCall& call) {
        call.Self<stdlib::TPersistent>().Assign(call.As<stdlib::TPersistent>(1));
    });

    comp->factory = [] { return std::make_unique<ScriptComponent>(); };
    comp->RegisterVirtualConstructor("Create", [](MemberCall& call, const TPSRuntimeClass& target) {
        TComponent* owner = call.As<TComponent>(1);
        std::unique_ptr<stdlib::TObject> made = target.newInstance();
        auto* c = dynamic_cast<TComponent*>(made.get());
        if (!c) throw MemberCallFailed{};
        if (!owner) return call.registry().adopt(std::move(made));
        made.release();
        owner->InsertComponent(std::unique_ptr<TComponent>(c));
        return call.registry().cellOf(c);
    });
    comp->RegisterMethod("FindComponent", [](MemberCall& call) {
        call.ResultObject(call.Self<TComponent>().FindComponent(call.Str(1)));
    });
    comp->RegisterMethod("DESTROYCOMPONENTS",
                         [](MemberCall& call) { call.Self<TComponent>().DestroyComponents(); });
    comp->RegisterMethod("DESTROYING", [](MemberCall& call) { call.Self<TComponent>().Destroying(); });
    comp->RegisterMethod("FREENOTIFICATION", [](MemberCall& call) {
        call.Self<TComponent>().FreeNotification(call.Obj<TComponent>(1));
    });
    comp->RegisterMethod("INSERTCOMPONENT",
                         [](MemberCall& call) { insertInto(call, call.Self<TComponent>(), 1); });
    comp->RegisterMethod("REMOVECOMPONENT", [](MemberCall& call) {
        removeFrom(call, call.Self<TComponent>(), call.Obj<TComponent>(1));
    });
    comp->RegisterPropertyHelper(
        "Owner", [](MemberCall& call) { call.ResultObject(call.Self<TComponent>().Owner()); },
        [](MemberCall& call) {
            TComponent& self = call.Self<TComponent>();
            TComponent* newOwner = call.As<TComponent>(1);
            if (newOwner == self.Owner()) return;
            if (newOwner) {
                if (ownsOrIs(&self, newOwner)) throw MemberCallFailed{};
                // Insert as if the script passed self to the new owner.
                HostObject* w = call.Wrapper(0);
                if (w->ownsNative()) {
                    newOwner->ValidateInsert(self);
                    std::unique_ptr<stdlib::TObject> p = w->giveAway();
                    newOwner->InsertComponent(
                        std::unique_ptr<TComponent>(static_cast<TComponent*>(p.release())));
                } else {
                    newOwner->TakeComponent(self);
                }
            } else {
                removeFrom(call, *self.Owner(), self);
            }
        });
    comp->RegisterPropertyHelper(
        "COMPONENTS",
        [](MemberCall& call) { call.ResultObject(&call.Self<TComponent>().Components(call.Int(1))); },
        nullptr);
    comp->RegisterPropertyHelper(
        "COMPONENTCOUNT", [](MemberCall& call) { call.ResultInt(call.Self<TComponent>().ComponentCount()); },
        nullptr);
    comp->RegisterPropertyHelper(
        "COMPONENTINDEX", [](MemberCall& call) { call.ResultInt(call.Self<TComponent>().ComponentIndex()); },
        [](MemberCall& call) { call.Self<TComponent>().SetComponentIndex(call.Int(1)); });
    comp->RegisterPropertyHelper(
        "COMPONENTSTATE",
        [](MemberCall& call) { call.ResultInt(call.Self<TComponent>().ComponentState() & 0xFF); }, nullptr);
    comp->RegisterPropertyHelper(
        "DESIGNINFO", [](MemberCall& call) { call.ResultInt(call.Self<TComponent>().DesignInfo()); },
        [](MemberCall& call) { call.Self<TComponent>().SetDesignInfo(call.Int(1)); });
    comp->RegisterPropertyHelper(
        "NAME", [](MemberCall& call) { call.ResultStr(call.Self<TComponent>().Name()); },
        [](MemberCall& call) { call.Self<TComponent>().SetName(call.Str(1)); });
    comp->RegisterPropertyHelper(
        "TAG", [](MemberCall& call) { call.ResultInt(call.Self<TComponent>().Tag()); },
        [](MemberCall& call) { call.Self<TComponent>().SetTag(call.Int(1)); });
}

} // namespace tessaline::engine
