#include "dataaccess/Lob.h"

#include "dataaccess/Errors.h"
#include "dataaccess/OciCall.h"
#include "dataaccess/Session.h"

namespace dataaccess {

namespace {
constexpr oraub8 ReadChunk = 256 * 1024;
}

LobLocator::LobLocator(std::shared_ptr<const LoadedClient> client, OCILobLocator* locator, bool character)
    : m_client(std::move(client)), m_locator(locator), m_character(character) {}

LobLocator::~LobLocator() {
  if (m_locator) m_client->api().OCIDescriptorFree(m_locator, OCI_DTYPE_LOB);
}

qint64 LobLocator::length(SessionCall& call) const {
  oraub8 length = 0;
  CheckOci(call.api(), call.api().OCILobGetLength2(call.service(), call.error(), m_locator, &length), call.error(),
           "OCILobGetLength2");
  return qint64(length);
}

QByteArray LobLocator::read(SessionCall& call, qint64 offset, qint64 count) const {
  const qint64 total = length(call);
  const qint64 wanted = count < 0 ? total - offset : std::min(count, total - offset);
  QByteArray result;
  if (wanted <= 0) return result;
  // OCI offsets are 1-based, in characters for CLOBs.
  oraub8 position = oraub8(offset) + 1;
  qint64 left = wanted;
  QByteArray buffer;
  while (left > 0) {
    const oraub8 step = oraub8(std::min<qint64>(left, qint64(ReadChunk)));
    buffer.resize(qsizetype(m_character ? step * 4 : step));
    oraub8 bytes = 0;
    oraub8 chars = m_character ? step : 0;
    if (!m_character) bytes = step;
    CheckOci(call.api(),
             call.api().OCILobRead2(call.service(), call.error(), m_locator, &bytes, &chars, position, buffer.data(),
                                    oraub8(buffer.size()), OCI_ONE_PIECE, nullptr, nullptr, 0, SQLCS_IMPLICIT),
             call.error(), "OCILobRead2");
    if (bytes == 0) break;
    result.append(buffer.constData(), qsizetype(bytes));
    const oraub8 got =
        m_character ? (chars ? chars : oraub8(QString::fromUtf8(buffer.constData(), qsizetype(bytes)).size())) : bytes;
    position += got;
    left -= qint64(got);
  }
  return result;
}

OCILobLocator* AllocateLobLocator(const LoadedClient& client) {
  void* locator = nullptr;
  if (client.api().OCIDescriptorAlloc(client.environment(), &locator, OCI_DTYPE_LOB, 0, nullptr) != OCI_SUCCESS ||
      !locator)
    throw DataAccessError(QStringLiteral("OCI call OCIDescriptorAlloc failed"));
  return static_cast<OCILobLocator*>(locator);
}

OCILobLocator* CreateTemporaryLob(SessionCall& call, const QByteArray& content, bool character) {
  OCILobLocator* locator = AllocateLobLocator(*call.client());
  const OciFunctions& oci = call.api();
  try {
    CheckOci(oci,
             oci.OCILobCreateTemporary(call.service(), call.error(), locator, 0, SQLCS_IMPLICIT,
                                       character ? OCI_TEMP_CLOB : OCI_TEMP_BLOB, 0, OCI_DURATION_SESSION),
             call.error(), "OCILobCreateTemporary");
    if (!content.isEmpty()) {
      oraub8 bytes = oraub8(content.size());
      oraub8 chars = 0;
      QByteArray data = content;
      CheckOci(oci,
               oci.OCILobWrite2(call.service(), call.error(), locator, &bytes, &chars, 1, data.data(),
                                oraub8(data.size()), OCI_ONE_PIECE, nullptr, nullptr, 0, SQLCS_IMPLICIT),
               call.error(), "OCILobWrite2");
    }
  } catch (...) {
    oci.OCILobFreeTemporary(call.service(), call.error(), locator);
    oci.OCIDescriptorFree(locator, OCI_DTYPE_LOB);
    throw;
  }
  return locator;
}

void FreeTemporaryLob(SessionCall& call, OCILobLocator* locator) noexcept {
  call.api().OCILobFreeTemporary(call.service(), call.error(), locator);
  call.api().OCIDescriptorFree(locator, OCI_DTYPE_LOB);
}

}  // namespace dataaccess
