#pragma once

// Requests that name records by type and id rather than by object.

#include <cstdint>

// Whether the table of AType holds a record with AId (action 11).
bool ObjectExistsInDatabase(std::uint32_t AType, std::uint32_t AId);
// Deletes the records with the first ACount ids of AIds, with their stored trees (action 8).
void DeleteObjectsByIds(std::uint32_t AType, const std::uint32_t *AIds, std::int32_t ACount);
