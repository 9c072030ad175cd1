// The compiled container and the position information of a successful compile.
#include "engine/compiler/parser.h"
#include "engine/core/container_writer.h"

namespace tessaline::engine {

namespace {
// Gives the base type a type is stored under in the container. An enumeration uses the base type
// its storedAs() picks, and type references and notification variants go out as U32. Only the
// written code changes: writeOutput still switches on the type's own baseType for the extra
// fields.
BaseType outputCode(TPSType* t) {
    switch (t->baseType) {
    case BaseType::Enum:
        return static_cast<TPSEnumType*>(t)->storedAs();
    case BaseType::TypeReference:
    case BaseType::NotificationVariant:
        return BaseType::U32;
    default:
        return t->baseType;
    }
}
} // namespace

// Fills a Container in the order routines, variables, types, because the first two ask typeNo for
// numbers and the type loop then walks outputTypes_. The position information follows as a
// separate output, built from the same procs_ and c_.globals_ lists, so its indexes match the
// container's.
bool ScriptParser::writeOutput() {
    Container c;
    c.version = container::kVersionWritten;
    // compileScript puts the main routine at entry 0 of procs_, so 0 is its number whenever main_
    // is set.
    c.mainRoutine = main_ ? 0 : container::kNoMainRoutine;

    // Routines (their export declarations name types, so they come before the type table).
    for (const auto& e : procs_) {
        ContainerRoutine r;
        if (e->internal) {
            TPSInternalProcedure& p = *e->internal;
            r.code = p.code.take(); // the output is written once
            r.hasExport = true;
            r.exportName = p.upper();
            // The declaration text is the result type number, or -1 for none, then one item per
            // parameter: '@' for an In parameter and '!' for the other modes, with -1 for an
            // untyped one. A function with result type 3, an In parameter of type 5 and an untyped
            // var parameter gives "3 @5 !-1".
            std::string d = p.decl.result ? std::to_string(typeNo(p.decl.result)) : "-1";
            for (const auto& prm : p.decl.params) {
                d += prm.mode == ParamMode::In ? " @" : " !";
                d += prm.type ? std::to_string(typeNo(prm.type)) : "-1";
            }
            r.exportDecl = std::move(d);
            r.attributes = p.attributes;
        } else {
            TPSRegProc& p = *e->reg;
            r.imported = true;
            r.hasBinding = true;
            // An import without binding text is written under its upper-case name with its call
            // mode as the binding. With binding text, that text alone goes out and no name is set
            // here.
            if (p.bindingText.empty()) {
                r.name = p.upper();
                r.binding = p.callMode();
            } else {
                r.binding = p.bindingText;
            }
        }
        c.routines.push_back(std::move(r));
    }
    // Variables.
    uint32_t pointerType = 0;
    // The pointer type's number is requested only when some global is saved as a pointer, and
    // before the loop so that such variables share it.
    bool anyPointer = false;
    for (const auto& g : c_.globals_)
        if (g->saveAsPointer) anyPointer = true;
    if (anyPointer) pointerType = typeNo(std(Std::Pointer));
    for (const auto& g : c_.globals_) {
        ContainerVariable v;
        // A pointer variable's own type is written too: the host binds data of that type
        // and finds its type record by base type at run time.
        uint32_t ownType = typeNo(g->type);
        v.typeNo = g->saveAsPointer ? pointerType : ownType;
        // A variable counts as exported exactly when it has an export name; otherwise the name
        // written is empty.
        v.exported = !g->exportName.empty();
        v.name = g->exportName;
        c.variables.push_back(std::move(v));
    }
    // Types, in the order they were numbered.
    for (TPSType* t : outputTypes_) {
        ContainerType ct;
        ct.code = outputCode(t);
        ct.hasName = t->exportName;
        if (ct.hasName) ct.name = t->upper();
        ct.attributes = t->attributes;
        // Extra data depends on the base type. Parts of records, arrays and static arrays are
        // stored as type numbers, not as nested types.
        switch (t->baseType) {
        case BaseType::Record:
            for (const auto& f : static_cast<TPSRecordType*>(t)->fields)
                ct.fieldTypes.push_back(typeNo(f.type));
            break;
        case BaseType::Array:
            ct.elementType = typeNo(static_cast<TPSArrayType*>(t)->elementType);
            break;
        case BaseType::StaticArray:
            ct.elementType = typeNo(static_cast<TPSStaticArrayType*>(t)->elementType);
            ct.elementCount = static_cast<TPSStaticArrayType*>(t)->length;
            break;
        case BaseType::Set:
            ct.setBits = static_cast<TPSSetType*>(t)->bitCount();
            break;
        case BaseType::ProcPtr:
            ct.callMode = static_cast<TPSProceduralType*>(t)->decl.callMode();
            break;
        case BaseType::Class:
            ct.className = static_cast<TPSClassType*>(t)->cls->name;
            break;
        case BaseType::Interface:
            ct.guid = static_cast<TPSInterfaceType*>(t)->intf->guid;
            break;
        default:
            break;
        }
        c.types.push_back(std::move(ct));
    }
    c_.output_ = writeContainer(c, std::move(c_.output_));
    // Drops the container's contents, which are no longer needed once the bytes are written,
    // before the position information is collected.
    c = Container{};

    PositionInfoWriter w(std::move(c_.debugOutput_));
    std::vector<std::string> names;
    // One name per entry of procs_, imports included, so that a name's index is the routine
    // number. The main routine gets an empty name.
    for (const auto& e : procs_)
        names.push_back(e->internal ? (e->internal->isMain ? "" : e->internal->name) : e->reg->name);
    w.routineNames(names);
    names.clear();
    for (const auto& g : c_.globals_)
        names.push_back(g->name);
    w.variableNames(names);
    for (const auto& e : procs_) {
        if (!e->internal) continue;
        TPSInternalProcedure& p = *e->internal;
        uint32_t no = static_cast<uint32_t>(e->number);
        // The main routine gets no parameter or local names, but its code positions are still
        // written below.
        if (!p.isMain) {
            names.clear();
            // A function's result takes the first place in the parameter names: a function with
            // parameters A and B gives Result, A, B.
            if (p.decl.result) names.push_back("Result");
            for (const auto& prm : p.decl.params)
                names.push_back(prm.name);
            w.paramNames(no, names);
            names.clear();
            for (const auto& l : p.locals)
                names.push_back(l->name);
            w.localNames(no, names);
        }
        for (const auto& pos : p.positions)
            w.position(pos.fileName, no, pos.codeOffset, pos.sourcePos, pos.row, pos.col);
    }
    c_.debugOutput_ = w.take();
    return true;
}

} // namespace tessaline::engine
