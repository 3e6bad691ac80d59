#pragma once
// The subset of the Oracle Call Interface that the data-access layer uses, declared by this
// project from the public OCI reference. It is the whole contract between dataaccess and a
// client library: dataaccess resolves these functions at run time from the library the
// "OCIDLL" setting names, and localdb's library exports exactly these with C linkage.
// Constant values are those of the published OCI documentation, so that a real Oracle client
// library works with the same code.
#include <cstddef>
#include <cstdint>

extern "C" {

// ---- Scalar types ---------------------------------------------------------------------------
typedef uint8_t ub1;
typedef int8_t sb1;
typedef uint16_t ub2;
typedef int16_t sb2;
typedef uint32_t ub4;
typedef int32_t sb4;
typedef int sword;
typedef uint64_t oraub8;
typedef int64_t orasb8;
typedef unsigned char OraText;
typedef int boolean;
typedef ub2 OCIDuration;

// ---- Opaque handles and descriptors ----------------------------------------------------------
typedef struct OCIEnv OCIEnv;
typedef struct OCIError OCIError;
typedef struct OCISvcCtx OCISvcCtx;
typedef struct OCIStmt OCIStmt;
typedef struct OCIBind OCIBind;
typedef struct OCIDefine OCIDefine;
typedef struct OCIServer OCIServer;
typedef struct OCISession OCISession;
typedef struct OCIParam OCIParam;
typedef struct OCILobLocator OCILobLocator;
typedef struct OCISnapshot OCISnapshot;

// ---- Return codes ---------------------------------------------------------------------------
enum : sword {
  OCI_SUCCESS = 0,
  OCI_SUCCESS_WITH_INFO = 1,
  OCI_NEED_DATA = 99,
  OCI_NO_DATA = 100,
  OCI_ERROR = -1,
  OCI_INVALID_HANDLE = -2,
  OCI_STILL_EXECUTING = -3123,
};

// ---- Handle and descriptor types --------------------------------------------------------------
enum : ub4 {
  OCI_HTYPE_ENV = 1,
  OCI_HTYPE_ERROR = 2,
  OCI_HTYPE_SVCCTX = 3,
  OCI_HTYPE_STMT = 4,
  OCI_HTYPE_BIND = 5,
  OCI_HTYPE_DEFINE = 6,
  OCI_HTYPE_DESCRIBE = 7,
  OCI_HTYPE_SERVER = 8,
  OCI_HTYPE_SESSION = 9,
  OCI_DTYPE_LOB = 50,
  OCI_DTYPE_PARAM = 53,
};

// ---- Modes ------------------------------------------------------------------------------------
enum : ub4 {
  OCI_DEFAULT = 0x00000000,
  OCI_THREADED = 0x00000001,
  // OCIStmtExecute
  OCI_DESCRIBE_ONLY = 0x00000010,
  OCI_COMMIT_ON_SUCCESS = 0x00000020,
  OCI_PARSE_ONLY = 0x00000100,
  // OCISessionBegin credentials
  OCI_CRED_RDBMS = 1,
  OCI_CRED_EXT = 2,
  // OCISessionBegin modes
  OCI_SYSDBA = 0x00000002,
  OCI_SYSOPER = 0x00000004,
  OCI_STMT_CACHE = 0x00000040,
  OCI_SYSASM = 0x00008000,
  // OCIPasswordChange: change the password and begin the session in one call
  OCI_AUTH = 0x00000008,
  // OCIDefineByPos
  OCI_DYNAMIC_FETCH = 0x00000002,
  // OCIStmtPrepare2 language
  OCI_NTV_SYNTAX = 1,
};

// Fetch orientation (OCIStmtFetch2)
enum : ub2 {
  OCI_FETCH_CURRENT = 0x01,
  OCI_FETCH_NEXT = 0x02,
  OCI_FETCH_FIRST = 0x04,
  OCI_FETCH_LAST = 0x08,
};

// Pieces (piecewise fetch of LONG values, LOB reads and writes)
enum : ub1 {
  OCI_ONE_PIECE = 0,
  OCI_FIRST_PIECE = 1,
  OCI_NEXT_PIECE = 2,
  OCI_LAST_PIECE = 3,
};

// Return value of a callback that wants the call to go on.
enum : sb4 { OCI_CONTINUE = -24200 };

// ---- Attributes -------------------------------------------------------------------------------
// Sizes: the describe attributes DATA_SIZE, DATA_TYPE and CHAR_SIZE are ub2, PRECISION sb2,
// SCALE sb1, IS_NULL, CHARSET_FORM and CHAR_USED ub1, NAME, TYPE_NAME and SCHEMA_NAME a text
// pointer with its byte length in the size argument; STMT_TYPE ub2; PARAM_COUNT, ROW_COUNT,
// ROWS_FETCHED, PREFETCH_ROWS and STMTCACHESIZE ub4; PARSE_ERROR_OFFSET ub2.
enum : ub4 {
  OCI_ATTR_DATA_SIZE = 1,
  OCI_ATTR_DATA_TYPE = 2,
  OCI_ATTR_NAME = 4,
  OCI_ATTR_PRECISION = 5,
  OCI_ATTR_SCALE = 6,
  OCI_ATTR_IS_NULL = 7,
  OCI_ATTR_TYPE_NAME = 8,
  OCI_ATTR_SCHEMA_NAME = 9,
  OCI_ATTR_SERVER = 6,
  OCI_ATTR_SESSION = 7,
  OCI_ATTR_ROW_COUNT = 9,
  OCI_ATTR_PREFETCH_ROWS = 11,
  OCI_ATTR_PARAM_COUNT = 18,
  OCI_ATTR_USERNAME = 22,
  OCI_ATTR_PASSWORD = 23,
  OCI_ATTR_STMT_TYPE = 24,
  OCI_ATTR_CHARSET_ID = 31,
  OCI_ATTR_CHARSET_FORM = 32,
  OCI_ATTR_PARSE_ERROR_OFFSET = 129,
  OCI_ATTR_STMTCACHESIZE = 176,
  OCI_ATTR_ROWS_FETCHED = 197,
  OCI_ATTR_CHAR_USED = 285,
  OCI_ATTR_CHAR_SIZE = 286,
  OCI_ATTR_MODULE = 366,
  OCI_ATTR_ACTION = 367,
  OCI_ATTR_CLIENT_INFO = 368,
};

// ---- Statement types (OCI_ATTR_STMT_TYPE) ----------------------------------------------------
enum : ub2 {
  OCI_STMT_UNKNOWN = 0,
  OCI_STMT_SELECT = 1,
  OCI_STMT_UPDATE = 2,
  OCI_STMT_DELETE = 3,
  OCI_STMT_INSERT = 4,
  OCI_STMT_CREATE = 5,
  OCI_STMT_DROP = 6,
  OCI_STMT_ALTER = 7,
  OCI_STMT_BEGIN = 8,
  OCI_STMT_DECLARE = 9,
  OCI_STMT_CALL = 10,
  OCI_STMT_MERGE = 16,
};

// ---- External data types (binds and defines) and describe codes ------------------------------
enum : ub2 {
  SQLT_CHR = 1,         // VARCHAR2 (also the describe code of VARCHAR2 and NVARCHAR2 columns)
  SQLT_NUM = 2,         // NUMBER (describe code)
  SQLT_INT = 3,         // signed integer of 1, 2, 4 or 8 bytes
  SQLT_FLT = 4,         // float or double
  SQLT_STR = 5,         // NUL-terminated text
  SQLT_VNU = 6,         // VARNUM: length byte and Oracle NUMBER bytes
  SQLT_LNG = 8,         // LONG
  SQLT_RID = 11,        // ROWID (describe code of the ROWID pseudo-column in some releases)
  SQLT_DAT = 12,        // 7-byte DATE
  SQLT_BIN = 23,        // RAW
  SQLT_LBI = 24,        // LONG RAW
  SQLT_AFC = 96,        // CHAR
  SQLT_IBFLOAT = 100,   // BINARY_FLOAT (describe code)
  SQLT_IBDOUBLE = 101,  // BINARY_DOUBLE (describe code)
  SQLT_RDD = 104,       // ROWID descriptor (describe code of ROWID and UROWID)
  SQLT_NTY = 108,       // named type (XMLTYPE, objects)
  SQLT_REF = 110,       // REF
  SQLT_CLOB = 112,
  SQLT_BLOB = 113,
  SQLT_BFILEE = 114,
  SQLT_TIMESTAMP = 187,
  SQLT_TIMESTAMP_TZ = 188,
  SQLT_INTERVAL_YM = 189,
  SQLT_INTERVAL_DS = 190,
  SQLT_UROWID = 208,  // UROWID (internal code)
  SQLT_TIMESTAMP_LTZ = 232,
};

// Buffer sizes of the transfers: a VARNUM (length byte and up to 21 NUMBER bytes), and the widest
// character of the UTF-8 client character set.
inline constexpr int kVarnumSize = 22;
inline constexpr int kBytesPerChar = 4;

// ---- Character sets and forms; LOBs ----------------------------------------------------------
enum : ub1 {
  SQLCS_IMPLICIT = 1,
  SQLCS_NCHAR = 2,
  OCI_TEMP_BLOB = 1,
  OCI_TEMP_CLOB = 2,
};
enum : ub2 {
  OCI_AL32UTF8_CHARSET_ID = 873,
  OCI_DURATION_SESSION = 10,
};

// ---- Callbacks -------------------------------------------------------------------------------
typedef sb4 (*OCICallbackDefine)(void* octxp, OCIDefine* defnp, ub4 iter, void** bufpp, ub4** alenpp, ub1* piecep,
                                 void** indpp, ub2** rcodep);
typedef sb4 (*OCICallbackLobRead2)(void* ctxp, const void* bufp, oraub8 len, ub1 piece, void** changed_bufpp,
                                   oraub8* changed_lenp);
typedef sb4 (*OCICallbackLobWrite2)(void* ctxp, void* bufp, oraub8* lenp, ub1* piecep, void** changed_bufpp,
                                    oraub8* changed_lenp);

// ---- Functions (32) --------------------------------------------------------------------------
sword OCIEnvNlsCreate(OCIEnv** envhpp, ub4 mode, void* ctxp, void* (*malocfp)(void*, size_t),
                      void* (*ralocfp)(void*, void*, size_t), void (*mfreefp)(void*, void*), size_t xtramemsz,
                      void** usrmempp, ub2 charset, ub2 ncharset);
sword OCIHandleAlloc(const void* parenth, void** hndlpp, ub4 type, size_t xtramem_sz, void** usrmempp);
sword OCIHandleFree(void* hndlp, ub4 type);
sword OCIDescriptorAlloc(const void* parenth, void** descpp, ub4 type, size_t xtramem_sz, void** usrmempp);
sword OCIDescriptorFree(void* descp, ub4 type);
sword OCIAttrGet(const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep, ub4 attrtype, OCIError* errhp);
sword OCIAttrSet(void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype, OCIError* errhp);
sword OCIErrorGet(void* hndlp, ub4 recordno, OraText* sqlstate, sb4* errcodep, OraText* bufp, ub4 bufsiz, ub4 type);
sword OCIParamGet(const void* hndlp, ub4 htype, OCIError* errhp, void** parmdpp, ub4 pos);
sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblink_len, ub4 mode);
sword OCIServerDetach(OCIServer* srvhp, OCIError* errhp, ub4 mode);
sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt, ub4 mode);
sword OCISessionEnd(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 mode);
sword OCIPasswordChange(OCISvcCtx* svchp, OCIError* errhp, const OraText* user_name, ub4 usernm_len,
                        const OraText* opasswd, ub4 opasswd_len, const OraText* npasswd, ub4 npasswd_len, ub4 mode);
sword OCIServerVersion(void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1 hndltype);
void OCIClientVersion(sword* major_version, sword* minor_version, sword* update_num, sword* patch_num,
                      sword* port_update_num);
sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);
sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);
sword OCIBreak(void* hndlp, OCIError* errhp);
sword OCIReset(void* hndlp, OCIError* errhp);
sword OCIStmtPrepare2(OCISvcCtx* svchp, OCIStmt** stmthp, OCIError* errhp, const OraText* stmttext, ub4 stmt_len,
                      const OraText* key, ub4 keylen, ub4 language, ub4 mode);
sword OCIStmtRelease(OCIStmt* stmthp, OCIError* errhp, const OraText* key, ub4 keylen, ub4 mode);
sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4 rowoff,
                     const OCISnapshot* snap_in, OCISnapshot* snap_out, ub4 mode);
sword OCIStmtFetch2(OCIStmt* stmthp, OCIError* errhp, ub4 nrows, ub2 orientation, sb4 fetchOffset, ub4 mode);
sword OCIBindByName(OCIStmt* stmtp, OCIBind** bindpp, OCIError* errhp, const OraText* placeholder, sb4 placeh_len,
                    void* valuep, sb4 value_sz, ub2 dty, void* indp, ub2* alenp, ub2* rcodep, ub4 maxarr_len,
                    ub4* curelep, ub4 mode);
sword OCIDefineByPos(OCIStmt* stmtp, OCIDefine** defnpp, OCIError* errhp, ub4 position, void* valuep, sb4 value_sz,
                     ub2 dty, void* indp, ub2* rlenp, ub2* rcodep, ub4 mode);
sword OCIDefineDynamic(OCIDefine* defnp, OCIError* errhp, void* octxp, OCICallbackDefine ocbfp);
sword OCILobGetLength2(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, oraub8* lenp);
sword OCILobRead2(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, oraub8* byte_amtp, oraub8* char_amtp,
                  oraub8 offset, void* bufp, oraub8 bufl, ub1 piece, void* ctxp, OCICallbackLobRead2 cbfp, ub2 csid,
                  ub1 csfrm);
sword OCILobWrite2(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, oraub8* byte_amtp, oraub8* char_amtp,
                   oraub8 offset, void* bufp, oraub8 buflen, ub1 piece, void* ctxp, OCICallbackLobWrite2 cbfp, ub2 csid,
                   ub1 csfrm);
sword OCILobCreateTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub2 csid, ub1 csfrm, ub1 lobtype,
                            boolean cache, OCIDuration duration);
sword OCILobFreeTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp);

}  // extern "C"

// Every exported function by name, for the loader (X-macro: OCI_FUNCTION(name)).
// clang-format off
#define OCI_API_FUNCTIONS(OCI_FUNCTION)                                                                            \
  OCI_FUNCTION(OCIEnvNlsCreate) OCI_FUNCTION(OCIHandleAlloc) OCI_FUNCTION(OCIHandleFree)                           \
  OCI_FUNCTION(OCIDescriptorAlloc) OCI_FUNCTION(OCIDescriptorFree) OCI_FUNCTION(OCIAttrGet) OCI_FUNCTION(OCIAttrSet) \
  OCI_FUNCTION(OCIErrorGet) OCI_FUNCTION(OCIParamGet) OCI_FUNCTION(OCIServerAttach) OCI_FUNCTION(OCIServerDetach)  \
  OCI_FUNCTION(OCISessionBegin) OCI_FUNCTION(OCISessionEnd) OCI_FUNCTION(OCIPasswordChange)                        \
  OCI_FUNCTION(OCIServerVersion) OCI_FUNCTION(OCIClientVersion) OCI_FUNCTION(OCITransCommit)                       \
  OCI_FUNCTION(OCITransRollback) OCI_FUNCTION(OCIBreak) OCI_FUNCTION(OCIReset) OCI_FUNCTION(OCIStmtPrepare2)       \
  OCI_FUNCTION(OCIStmtRelease) OCI_FUNCTION(OCIStmtExecute) OCI_FUNCTION(OCIStmtFetch2)                            \
  OCI_FUNCTION(OCIBindByName) OCI_FUNCTION(OCIDefineByPos) OCI_FUNCTION(OCIDefineDynamic)                          \
  OCI_FUNCTION(OCILobGetLength2) OCI_FUNCTION(OCILobRead2) OCI_FUNCTION(OCILobWrite2)                              \
  OCI_FUNCTION(OCILobCreateTemporary) OCI_FUNCTION(OCILobFreeTemporary)
// clang-format on
