/* What the host asks of a module it loads: one C function, named by
   ZORVA_EXPORT_TABLE_SYMBOL, returns a table of every export with its exact
   name, its kind and its function. The host owns this layout and the module
   fills it in (zorva/module/exports.h), so the host needs nothing of the
   module; the layout is plain C so that any module can provide it.

   A host, in this order:
     1. opens the library and looks up ZORVA_EXPORT_TABLE_SYMBOL;
     2. calls the ZORVA_EXPORT_LOAD entry once (the module builds its objects);
     3. calls "ZORVA:INIT" with its error handler and settings manager
        (pointers to the host's appkit::ErrorClass and appkit::INIClass, each
        may be null);
     4. runs window procedures ("ZORVA:TREEAPP", ...) on procedure threads,
        some also at one record (ZORVA_EXPORT_PROCEDURE_AT);
     5. calls "ZORVA:KILL", then the ZORVA_EXPORT_UNLOAD entry once, then
        closes the library.
   The library uses the platform's and the suite's shared libraries, the same
   ones the host uses, so both share one runtime, one set of sign-in globals
   and one database connection per thread. */
#ifndef SUITE_HOST_EXPORT_TABLE_H
#define SUITE_HOST_EXPORT_TABLE_H

#ifdef __cplusplus
extern "C" {
#endif

enum zorva_export_kind {
  ZORVA_EXPORT_LOAD = 1,         /* void (*)(void) */
  ZORVA_EXPORT_UNLOAD = 2,       /* void (*)(void) */
  ZORVA_EXPORT_INIT = 3,         /* void (*)(void* errors, void* settings) */
  ZORVA_EXPORT_KILL = 4,         /* void (*)(void) */
  ZORVA_EXPORT_PROCEDURE = 5,    /* void (*)(void): a window procedure, run on the calling thread */
  ZORVA_EXPORT_VARIABLE = 6,     /* zorva_read_function: reads a module-wide variable */
  ZORVA_EXPORT_PROCEDURE_AT = 7, /* zorva_procedure_at: a window procedure opened at one
                                    record, given by its number; it may share its name with
                                    the plain procedure */
};

typedef void (*zorva_export_function)(void);
typedef void (*zorva_init_function)(void* errors, void* settings);
/* Writes the variable's value as text (at most size - 1 bytes and a NUL) into
   buffer and returns the whole value's length, as snprintf does. */
typedef unsigned long (*zorva_read_function)(char* buffer, unsigned long size);
/* Runs the window on the calling thread with that record highlighted (a
   request by its number); one no longer listed leaves the highlight on the
   row after it. */
typedef void (*zorva_procedure_at)(long number);

struct zorva_export {
  const char* name;               /* "ZORVA:INIT", "ZORVA:BRWRSO", ... */
  int kind;                       /* an enum zorva_export_kind */
  zorva_export_function function; /* cast to the kind's type before calling */
};

struct zorva_export_table {
  int version; /* ZORVA_EXPORT_TABLE_VERSION of the library */
  int count;
  const struct zorva_export* entries; /* lifecycle entries first, then the procedures */
};

#define ZORVA_EXPORT_TABLE_VERSION 1
#define ZORVA_EXPORT_TABLE_SYMBOL "zorva_exports"
typedef const struct zorva_export_table* (*zorva_export_table_function)(void);

#ifdef __cplusplus
}
#endif

#endif /* SUITE_HOST_EXPORT_TABLE_H */
