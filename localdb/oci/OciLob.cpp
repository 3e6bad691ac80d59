// LOB locators: length, read, write, temporary LOBs. A locator holds the value as of the fetch
// (or as written, for a temporary LOB); CLOB amounts and offsets count characters, BLOB ones bytes.
#include <cstring>

#include "localdb/oci/Guard.h"

using namespace localdb;
using namespace localdb::oci;

namespace {

// Serves LOB data from a string held in the locator itself, with no call to the session. Character
// LOBs are kept as UTF-8, so positions and amounts are converted between characters and bytes by
// skipping continuation bytes, while binary LOBs use byte counts directly. A read or write in
// pieces resumes at the byte position the locator remembers, so its pieces must come in order on
// the same locator. Writing needs a locator first made temporary by OCILobCreateTemporary.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Counts the bytes that start a character, so "aéb", which is four bytes long, gives 3.
oraub8 CharacterCount(const std::string& text) {
  oraub8 count = 0;
  for (unsigned char c : text) count += IsContinuation(c) ? 0 : 1;
  return count;
}

// The byte position of 1-based character `offset`.
size_t BytePosition(const std::string& text, oraub8 offset) {
  // Steps over offset - 1 whole characters and stops at the end of the text. In "aéb", offset 3
  // skips one byte and then two, giving byte position 3.
  size_t pos = 0;
  for (oraub8 chars = 1; chars < offset && pos < text.size(); ++chars) {
    ++pos;
    while (pos < text.size() && IsContinuation(static_cast<unsigned char>(text[pos]))) ++pos;
  }
  return pos;
}

// How many bytes from `start` hold at most maxChars whole characters within maxBytes (0 = no limit).
size_t TakeCharacters(const std::string& text, size_t start, oraub8 maxChars, size_t maxBytes, oraub8& chars) {
  // Zero lifts the limit on characters only; a maxBytes of zero takes nothing.
  size_t pos = start;
  chars = 0;
  while (pos < text.size() && (maxChars == 0 || chars < maxChars)) {
    size_t next = pos + 1;
    while (next < text.size() && IsContinuation(static_cast<unsigned char>(text[next]))) ++next;
    // A character that does not fit whole is left for the next piece. With "aéb" and 2 bytes of
    // room only "a" is taken, because "é" would end at byte 3.
    if (next - start > maxBytes) break;
    pos = next;
    ++chars;
  }
  return pos - start;
}

}  // namespace

extern "C" {

sword OCILobGetLength2(OCISvcCtx*, OCIError* errhp, OCILobLocator* locp, oraub8* lenp) {
  if (!As<OCILobLocator>(locp, OCI_DTYPE_LOB) || !lenp) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    *lenp = locp->character ? CharacterCount(locp->data) : locp->data.size();
    return OCI_SUCCESS;
  });
}

sword OCILobRead2(OCISvcCtx*, OCIError* errhp, OCILobLocator* locp, oraub8* byte_amtp, oraub8* char_amtp, oraub8 offset,
                  void* bufp, oraub8 bufl, ub1 piece, void* ctxp, OCICallbackLobRead2 cbfp, ub2, ub1) {
  if (!As<OCILobLocator>(locp, OCI_DTYPE_LOB) || !bufp) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    const std::string& data = locp->data;
    // A CLOB takes its amount from char_amtp and a BLOB from byte_amtp. A missing or zero amount
    // asks for everything up to the end.
    const oraub8 wanted = locp->character ? (char_amtp ? *char_amtp : 0) : (byte_amtp ? *byte_amtp : 0);
    // OCI_NEXT_PIECE continues where the last piece stopped and ignores offset. Otherwise the
    // 1-based offset, with 0 treated as 1, becomes a byte position no further than the end.
    if (piece != OCI_NEXT_PIECE)
      locp->pieceOffset = locp->character ? BytePosition(data, std::max<oraub8>(offset, 1))
                                          : std::min<size_t>(std::max<oraub8>(offset, 1) - 1, data.size());
    while (true) {
      oraub8 chars = 0;
      const size_t start = locp->pieceOffset;
      const size_t n = locp->character ? TakeCharacters(data, start, wanted, bufl, chars)
                                       : std::min<size_t>({data.size() - start, bufl, wanted ? wanted : bufl});
      std::memcpy(bufp, data.data() + start, n);
      locp->pieceOffset += n;
      if (byte_amtp) *byte_amtp = n;
      if (char_amtp) *char_amtp = locp->character ? chars : n;
      // Streaming continues only for an open-ended amount. A 10-byte BLOB read through a 4-byte
      // buffer comes as 4, 4 and 2 bytes, with more false on the last. The test on n keeps the
      // loop from repeating without progress.
      const bool more = locp->pieceOffset < data.size() && n > 0 && piece != OCI_ONE_PIECE && wanted == 0;
      // Without a callback the client polls: OCI_NEED_DATA tells it to call again with
      // OCI_NEXT_PIECE.
      if (!cbfp) return more ? OCI_NEED_DATA : OCI_SUCCESS;
      // The callback must be done with the buffer when it returns, as the next pass overwrites it.
      if (cbfp(ctxp, bufp, n, more ? OCI_NEXT_PIECE : OCI_LAST_PIECE, nullptr, nullptr) != OCI_CONTINUE)
        throw DbError(1013);
      if (!more) return OCI_SUCCESS;
    }
  });
}

sword OCILobWrite2(OCISvcCtx*, OCIError* errhp, OCILobLocator* locp, oraub8* byte_amtp, oraub8* char_amtp,
                   oraub8 offset, void* bufp, oraub8 buflen, ub1 piece, void*, OCICallbackLobWrite2, ub2, ub1) {
  if (!As<OCILobLocator>(locp, OCI_DTYPE_LOB) || (!bufp && buflen)) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    // A fetched locator holds a copy of the value as of the fetch; writing it would change nothing
    // stored. New LOB values go in as temporary LOBs bound to INSERT or UPDATE.
    if (!locp->temporary) throw DbError(3001);
    std::string& data = locp->data;
    // Only a first or single piece sets the position; later pieces follow on from the one before.
    if (piece == OCI_ONE_PIECE || piece == OCI_FIRST_PIECE) {
      const oraub8 at = std::max<oraub8>(offset, 1);
      locp->pieceOffset = locp->character ? BytePosition(data, at) : at - 1;
      // string::replace throws when the position lies past the end, so the gap is filled first.
      // Writing at offset 6 of a 2-byte BLOB pads it with zeros to 5 bytes.
      if (locp->pieceOffset > data.size()) data.resize(locp->pieceOffset, locp->character ? ' ' : '\0');
    }
    const std::string_view bytes(static_cast<const char*>(bufp), buflen);
    // Overwrites what is there and appends the rest: 4 bytes written at offset 4 of a 5-byte BLOB
    // replace the last 2 and leave 7.
    data.replace(locp->pieceOffset, std::min<size_t>(bytes.size(), data.size() - locp->pieceOffset), bytes);
    locp->pieceOffset += bytes.size();
    if (byte_amtp) *byte_amtp = bytes.size();
    if (char_amtp) *char_amtp = locp->character ? CharacterCount(std::string(bytes)) : bytes.size();
    // After a first or middle piece the client is told that more data is expected.
    return piece == OCI_FIRST_PIECE || piece == OCI_NEXT_PIECE ? OCI_NEED_DATA : OCI_SUCCESS;
  });
}

// Turns an allocated locator into an empty, writable LOB and discards any value it held. A type
// other than OCI_TEMP_CLOB makes it binary.
sword OCILobCreateTemporary(OCISvcCtx*, OCIError* errhp, OCILobLocator* locp, ub2, ub1, ub1 lobtype, boolean,
                            OCIDuration) {
  if (!As<OCILobLocator>(locp, OCI_DTYPE_LOB)) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    locp->character = lobtype == OCI_TEMP_CLOB;
    locp->temporary = true;
    locp->data.clear();
    locp->pieceOffset = 0;
    return OCI_SUCCESS;
  });
}

// Drops the value and makes the locator read-only again; the descriptor itself lives on until
// OCIDescriptorFree.
sword OCILobFreeTemporary(OCISvcCtx*, OCIError* errhp, OCILobLocator* locp) {
  if (!As<OCILobLocator>(locp, OCI_DTYPE_LOB)) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    locp->data.clear();
    locp->temporary = false;
    return OCI_SUCCESS;
  });
}

}  // extern "C"
