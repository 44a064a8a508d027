// Libraries that the program file does not load at start: the drawing libraries
// (Cairo, Pango, fontconfig, GLib) and DevIL. Most console runs draw no frame or
// watermark and write no psd, dds or pcx file; loading these only when a function of
// theirs is first called keeps the start of every other run as quick as FreeImage's.
//
// deferred_library_calls.cpp defines, in the program file only, each function of
// theirs that the engine calls; the first call loads the library and looks the
// function up. The tests and the window module link the libraries themselves.
#pragma once

namespace tolvane {

enum class DeferredLibrary { kCairo, kPango, kPangoCairo, kFontconfig, kGlib, kGobject, kDevil, kDevilUtilities };

// The address of the function `name` of `library`, loading the library on the first
// call. The package depends on every one of them, so only a broken installation fails
// here: the program then says which library is missing and ends.
void* DeferredSymbol(DeferredLibrary library, const char* name);

}  // namespace tolvane
