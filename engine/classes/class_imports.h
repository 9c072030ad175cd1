#pragma once
// The class import sets, each in a compile-time half (declarations for the compiler) and
// a run-time half (members bound through the run-time class importer). Every function may
// run more than once per compile; registering again changes nothing.
#include "engine/classes/class_declarations.h"
#include "engine/classes/runtime_classes.h"
#include "engine/compiler/compiler.h"

namespace tessaline::engine {

// TObject, TPersistent, TComponent and the types TComponentStateE, TComponentState, TRect.
void RegisterStandardClasses_C(TPSPascalCompiler& c);
void RegisterStandardClasses_R(TPSRuntimeClassImporter& r);

// String lists, bit sets, the parser, collections and (withStreams) the stream classes,
// with their constants and types. Needs the standard classes first.
void RegisterClassLibrary_C(TPSPascalCompiler& c, bool withStreams);
void RegisterClassLibrary_R(TPSRuntimeClassImporter& r, bool withStreams);

// Pieces of the class library, registered by RegisterClassLibrary_C/_R.
void RegisterStreamClasses_C(TPSPascalCompiler& c);
void RegisterStreamClasses_R(TPSRuntimeClassImporter& r);
void RegisterParserAndCollections_C(TPSPascalCompiler& c);
void RegisterParserAndCollections_R(TPSRuntimeClassImporter& r);

} // namespace tessaline::engine
