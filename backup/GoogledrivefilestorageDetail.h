#pragma once

// What the parts of the Drive engine share: the codes of the operation it is busy with and
// the language section of its messages.

#include <QByteArray>

#include <cstdint>

namespace Remotefilestorage::GoogleDriveDetail {

inline constexpr std::int32_t opNone = 0;
inline constexpr std::int32_t opAuthorization = 1;
inline constexpr std::int32_t opRevoke = 2;
inline constexpr std::int32_t opList = 3;
inline constexpr std::int32_t opUpload = 4;
inline constexpr std::int32_t opDownload = 5;
inline constexpr std::int32_t opRefreshItem = 6;
inline constexpr std::int32_t opDelete = 7;
inline constexpr std::int32_t opCreateDirectory = 8;
inline constexpr std::int32_t opRename = 9;
inline constexpr std::int32_t opDescription = 10;
inline constexpr std::int32_t opStar = 11;
inline constexpr std::int32_t opReadOnly = 12;
inline constexpr std::int32_t opItemJson = 13;
inline constexpr std::int32_t opUserInfo = 14;

inline const QByteArray Section = QByteArrayLiteral("GOOGLEDRIVEFILESTORAGE");

} // namespace Remotefilestorage::GoogleDriveDetail
