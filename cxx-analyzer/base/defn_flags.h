// Flag bits of symbol-table records.
//
// Every definition and type record carries one flags byte. The symbol table
// itself reads only DF_HAS_INIT and DF_TEMPLATE; every other bit is set by
// the parser's semantic routines and tested by the database writer, and its
// meaning depends on the record's kind, so each kind has its own names. The
// writer tests these same constants.
//
// Two further bits live beside the qualifier in the record's first word:
// symrec::c_linkage (a function with C linkage, written without a C++ path
// name) and symrec::signature_written (set by the writer); see symtab.h.
#pragma once

#include <cstdint>

enum : uint8_t {
  // Any definition.
  DF_HAS_INIT = 0x01,  // `init` holds the initializer
  DF_TEMPLATE = 0x04,  // made under a template head (or explicitly instantiated)

  // function, funcdecl
  FN_HAS_INIT = 0x01,         // declared with an initializer, e.g. "= 0"
  FN_CONVERSION = 0x02,       // a conversion function
  FN_TEMPLATE = 0x04,         // a function template
  FN_MEMBER_TEMPLATE = 0x20,  // a member template of a class template
  FN_DLLSPEC = 0x40,          // declared dllexport or dllimport

  // variable, vardecl, parameter, structmemb
  VAR_HAS_INIT = 0x01,        // `init` holds the initializer
  VAR_TEMPLATE_PARAM = 0x02,  // a non-type template parameter (structmemb)
  VAR_TEMPLATE = 0x04,        // made under a template head
  VAR_FPTR = 0x08,            // a function pointer
  VAR_NO_RECORD = 0x10,       // named by a function head whose declarator is no function: it has no record

  // tag
  TAG_INCLUDE_IN_BODY = 0x01,   // a file was included inside the class body
  TAG_TEMPLATE_PARAM = 0x02,    // a type template parameter
  TAG_TEMPLATE = 0x04,          // a class template (its member scope came from a template head)
  TAG_UNNAMED = 0x08,           // an unnamed class, named through a typedef or declarator
  TAG_TEMPLATE_FORWARD = 0x20,  // declared without body while a template head was pending
  TAG_DLLEXPORT = 0x40,         // __declspec(dllexport)
  TAG_DLLIMPORT = 0x80,         // __declspec(dllimport)

  // typedef
  // made by the token layer for a type name no declaration gave, or named by
  // a function head whose declarator is no function: it has no record
  TYPEDEF_STAND_IN = 0x10,

  // Type records (typedecl).
  TYPE_TAG_DECLARED = 0x08,  // its tag was made by sem_declare_tag: no type references
  TYPE_NULLPTR = 0x10,       // the type of nullptr (an int to the arithmetic), and its copies (decltype(nullptr))
  TYPE_RVALUE_REF = 0x20,    // a reference written `&&`: it binds temporaries as a const `&` does
};
