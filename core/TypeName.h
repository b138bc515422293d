#pragma once
// Readable class names at run time: the full name of a type, namespace included ("UIMgr",
// "Vessa::AdFrame::AdMgr"). Used for template paths ("Singleton/" + name), registry log lines and
// objects named after their class. Names are computed once per type and kept for the process.
#include <string>
#include <typeinfo>

// The demangled name of a run-time type; the mangled name if demangling fails.
std::string DemangledName(const std::type_info& type);

template <class T>
const std::string& TypeName() {
  static const std::string name = DemangledName(typeid(T));
  return name;
}
