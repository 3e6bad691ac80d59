// Source, compile errors, arguments, subprograms, triggers and types of PL/SQL units. The
// compiler fills the catalog tables (PlsqlCatalog.h); every unit is an ldb_objects row.
#include "localdb/dictionary/ViewDefinition.h"

namespace localdb::dictionary {

namespace {

// One definition yields ALL_SOURCE, USER_SOURCE and DBA_SOURCE: Members in ViewBuilder.cpp picks
// the object set of each, and SelectText puts it where {objects} stands. That text may be a
// parenthesised subquery, so the alias o has to follow the placeholder directly, and the columns
// may reach the object only through o.
ViewDefinition Source() {
  // The inner join gives one row per stored line, and a unit without stored lines does not appear.
  // Nothing sorts the rows, so a reader that wants the source in sequence must order by LINE
  // within owner, name and type.
  return {"SOURCE",
          Family::AllUserDba,
          {
              {"OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
              {"NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"TYPE", "VARCHAR2(12)", "o.object_type"},
              {"LINE", "NUMBER NOT NULL", "s.line"},
              {"TEXT", "VARCHAR2(4000)", "s.text"},
          },
          "FROM {objects} o JOIN ldb_source s ON s.object_id = o.object_id"};
}

// Built like SOURCE, with one row per recorded message. A unit that has no rows in ldb_errors is
// absent instead of showing up with nulls, so an empty result for a name means that no messages
// are stored for it.
ViewDefinition Errors() {
  return {"ERRORS",
          Family::AllUserDba,
          {
              {"OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
              {"NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"TYPE", "VARCHAR2(12)", "o.object_type"},
              {"SEQUENCE", "NUMBER NOT NULL", "e.sequence"},
              {"LINE", "NUMBER NOT NULL", "e.line"},
              {"POSITION", "NUMBER NOT NULL", "e.position"},
              {"TEXT", "VARCHAR2(4000) NOT NULL", "e.text"},
              {"ATTRIBUTE", "VARCHAR2(9)", "e.attribute"},
              {"MESSAGE_NUMBER", "NUMBER", "e.message_number"},
          },
          "FROM {objects} o JOIN ldb_errors e ON e.object_id = o.object_id"};
}

// One row per row of ldb_arguments. OBJECT_NAME is taken from the argument row and names the
// routine, while the owning unit is known through o. For a routine PUT in a package P, OBJECT_NAME
// is PUT and PACKAGE_NAME is P.
ViewDefinition Arguments() {
  // The CASE for PACKAGE_NAME has no ELSE, so a unit whose type is not PACKAGE gets null there.
  // DEFAULT_LENGTH casts to BLOB because SQLite's length() counts characters for text but bytes
  // for a blob: in a UTF-8 database a default of three characters, one of them two bytes long,
  // gives 4. A null default gives a null length.
  return {"ARGUMENTS",
          Family::AllUserDba,
          {
              {"OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
              {"OBJECT_NAME", "VARCHAR2(30)", "a.object_name"},
              {"PACKAGE_NAME", "VARCHAR2(30)", "CASE WHEN o.object_type = 'PACKAGE' THEN o.object_name END"},
              {"OBJECT_ID", "NUMBER NOT NULL", "o.object_id"},
              {"OVERLOAD", "VARCHAR2(40)", "a.overload"},
              {"SUBPROGRAM_ID", "NUMBER", "a.subprogram_id"},
              {"ARGUMENT_NAME", "VARCHAR2(30)", "a.argument_name"},
              {"POSITION", "NUMBER NOT NULL", "a.position"},
              {"SEQUENCE", "NUMBER NOT NULL", "a.sequence"},
              {"DATA_LEVEL", "NUMBER NOT NULL", "a.data_level"},
              {"DATA_TYPE", "VARCHAR2(30)", "a.data_type"},
              {"DEFAULTED", "VARCHAR2(1)", "a.defaulted"},
              {"DEFAULT_VALUE", "LONG", "a.default_value"},
              {"DEFAULT_LENGTH", "NUMBER", "length(CAST(a.default_value AS BLOB))"},
              {"IN_OUT", "VARCHAR2(9)", "a.in_out"},
              {"DATA_LENGTH", "NUMBER", "a.data_length"},
              {"DATA_PRECISION", "NUMBER", "a.data_precision"},
              {"DATA_SCALE", "NUMBER", "a.data_scale"},
              {"RADIX", "NUMBER", "a.radix"},
              {"CHARACTER_SET_NAME", "VARCHAR2(44)", "a.character_set_name"},
              {"TYPE_OWNER", "VARCHAR2(30)", "a.type_owner"},
              {"TYPE_NAME", "VARCHAR2(30)", "a.type_name"},
              {"TYPE_SUBNAME", "VARCHAR2(30)", "a.type_subname"},
              {"TYPE_LINK", "VARCHAR2(128)", "NULL"},
              {"PLS_TYPE", "VARCHAR2(30)", "a.pls_type"},
              {"CHAR_LENGTH", "NUMBER", "a.char_length"},
              {"CHAR_USED", "VARCHAR2(1)", "a.char_used"},
          },
          "FROM {objects} o JOIN ldb_arguments a ON a.object_id = o.object_id"};
}

// Unlike ARGUMENTS, OBJECT_NAME here is the unit itself and the routine is in PROCEDURE_NAME, so
// the two views must not be joined on OBJECT_NAME alone. OBJECT_ID together with SUBPROGRAM_ID is
// filled from the same kind of source in both.
ViewDefinition Procedures() {
  return {"PROCEDURES",
          Family::AllUserDba,
          {
              {"OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
              {"OBJECT_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"PROCEDURE_NAME", "VARCHAR2(30)", "p.procedure_name"},
              {"OBJECT_ID", "NUMBER", "o.object_id"},
              {"SUBPROGRAM_ID", "NUMBER", "p.subprogram_id"},
              {"OVERLOAD", "VARCHAR2(40)", "p.overload"},
              {"OBJECT_TYPE", "VARCHAR2(19)", "o.object_type"},
              {"AGGREGATE", "VARCHAR2(3)", "p.aggregate"},
              {"PIPELINED", "VARCHAR2(3)", "p.pipelined"},
              {"IMPLTYPEOWNER", "VARCHAR2(30)", "NULL"},
              {"IMPLTYPENAME", "VARCHAR2(30)", "NULL"},
              {"PARALLEL", "VARCHAR2(3)", "p.parallel"},
              {"INTERFACE", "VARCHAR2(3)", "'NO'"},
              {"DETERMINISTIC", "VARCHAR2(3)", "p.deterministic"},
              {"AUTHID", "VARCHAR2(12)", "p.authid"},
          },
          "FROM {objects} o JOIN ldb_procedures p ON p.object_id = o.object_id"};
}

// The trigger is an object row o with its details in g, and the table it fires on is a second
// object row t. BASE_OBJECT_TYPE comes from g and not from t, so it is filled even when no table
// row is found.
ViewDefinition Triggers() {
  // The LEFT JOIN keeps a trigger whose table_object_id is null or matches no object, with
  // TABLE_OWNER and TABLE_NAME null; an inner join would hide it. The table is looked up in
  // ldb_objects and not through {objects}, so USER_TRIGGERS can still name a table that belongs to
  // another owner.
  return {"TRIGGERS",
          Family::AllUserDba,
          {
              {"OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
              {"TRIGGER_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"TRIGGER_TYPE", "VARCHAR2(16)", "g.trigger_type"},
              {"TRIGGERING_EVENT", "VARCHAR2(227)", "g.triggering_event"},
              {"TABLE_OWNER", "VARCHAR2(30)", "t.owner"},
              {"BASE_OBJECT_TYPE", "VARCHAR2(16)", "g.base_object_type"},
              {"TABLE_NAME", "VARCHAR2(30)", "t.object_name"},
              {"COLUMN_NAME", "VARCHAR2(4000)", "g.column_name"},
              {"REFERENCING_NAMES", "VARCHAR2(128)", "g.referencing_names"},
              {"WHEN_CLAUSE", "VARCHAR2(4000)", "g.when_clause"},
              {"STATUS", "VARCHAR2(8)", "g.status"},
              {"DESCRIPTION", "VARCHAR2(4000)", "g.description"},
              {"ACTION_TYPE", "VARCHAR2(11)", "g.action_type"},
              {"TRIGGER_BODY", "LONG", "g.trigger_body"},
          },
          "FROM {objects} o JOIN ldb_triggers g ON g.object_id = o.object_id "
          "LEFT JOIN ldb_objects t ON t.object_id = g.table_object_id"};
}

// Shares ldb_types with COLL_TYPES. The condition on object_type keeps out rows of ldb_types that
// hang on an object of another type. As the condition is part of the FROM text, it applies to the
// ALL_, USER_ and DBA_ forms alike.
ViewDefinition Types() {
  return {"TYPES",
          Family::AllUserDba,
          {
              {"OWNER", "VARCHAR2(30)", "o.owner", kAllOnly},
              {"TYPE_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"TYPE_OID", "RAW(16) NOT NULL", "NULL"},
              {"TYPECODE", "VARCHAR2(30)", "y.typecode"},
              {"ATTRIBUTES", "NUMBER", "y.attributes"},
              {"METHODS", "NUMBER", "y.methods"},
              {"PREDEFINED", "VARCHAR2(3)", "'NO'"},
              {"INCOMPLETE", "VARCHAR2(3)", "'NO'"},
              {"FINAL", "VARCHAR2(3)", "y.final"},
              {"INSTANTIABLE", "VARCHAR2(3)", "y.instantiable"},
              {"SUPERTYPE_OWNER", "VARCHAR2(30)", "y.supertype_owner"},
              {"SUPERTYPE_NAME", "VARCHAR2(30)", "y.supertype_name"},
              {"LOCAL_ATTRIBUTES", "NUMBER", "NULL"},
              {"LOCAL_METHODS", "NUMBER", "NULL"},
              {"TYPEID", "RAW(1)", "NULL"},
          },
          "FROM {objects} o JOIN ldb_types y ON y.object_id = o.object_id WHERE o.object_type = 'TYPE'"};
}

// Selects by coll_type instead of object_type: a row with a null coll_type is left out here but
// can still be listed in TYPES, and a collection whose object is a TYPE appears in both views.
ViewDefinition CollTypes() {
  return {"COLL_TYPES",
          Family::AllUserDba,
          {
              {"OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
              {"TYPE_NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
              {"COLL_TYPE", "VARCHAR2(30) NOT NULL", "y.coll_type"},
              {"UPPER_BOUND", "NUMBER", "y.upper_bound"},
              {"ELEM_TYPE_MOD", "VARCHAR2(7)", "NULL"},
              {"ELEM_TYPE_OWNER", "VARCHAR2(30)", "y.elem_type_owner"},
              {"ELEM_TYPE_NAME", "VARCHAR2(30)", "y.elem_type_name"},
              {"LENGTH", "NUMBER", "y.length"},
              {"PRECISION", "NUMBER", "y.precision"},
              {"SCALE", "NUMBER", "y.scale"},
              {"CHARACTER_SET_NAME", "VARCHAR2(44)", "NULL"},
              {"ELEM_STORAGE", "VARCHAR2(7)", "NULL"},
              {"NULLS_STORED", "VARCHAR2(3)", "'YES'"},
          },
          "FROM {objects} o JOIN ldb_types y ON y.object_id = o.object_id WHERE y.coll_type IS NOT NULL"};
}

// A dependency is stored as owner, name and namespace of its target and not as an object id. The
// target can therefore be dropped and created again under a new id without the stored row losing
// its meaning.
ViewDefinition Dependencies() {
  // The inner join on r hides a dependency for as long as no object has the referenced owner, name
  // and namespace. These three are also the conflict key of the upsert in CatalogWriter, so one
  // dependency matches at most one object. Leaving namespace out could pair it with an unrelated
  // object of the same name. REFERENCED_TYPE is read from r and so shows the target's current
  // type.
  return {
      "DEPENDENCIES",
      Family::AllUserDba,
      {
          {"OWNER", "VARCHAR2(30) NOT NULL", "o.owner", kAllOnly},
          {"NAME", "VARCHAR2(30) NOT NULL", "o.object_name"},
          {"TYPE", "VARCHAR2(17)", "o.object_type"},
          {"REFERENCED_OWNER", "VARCHAR2(30)", "r.owner"},
          {"REFERENCED_NAME", "VARCHAR2(64)", "r.object_name"},
          {"REFERENCED_TYPE", "VARCHAR2(17)", "r.object_type"},
          {"REFERENCED_LINK_NAME", "VARCHAR2(128)", "NULL"},
          {"DEPENDENCY_TYPE", "VARCHAR2(4)", "'HARD'"},
      },
      "FROM {objects} o JOIN ldb_dependencies d ON d.object_id = o.object_id JOIN ldb_objects r "
      "ON r.owner = d.referenced_owner AND r.object_name = d.referenced_name AND r.namespace = d.referenced_namespace"};
}

}  // namespace

// Each definition in this list is of the family AllUserDba, so CreateViews turns every entry into
// three SQLite views. A new definition has no effect until it is added here.
std::vector<ViewDefinition> PlsqlViewDefinitions() {
  return {Source(), Errors(), Arguments(), Procedures(), Triggers(), Types(), CollTypes(), Dependencies()};
}

}  // namespace localdb::dictionary
