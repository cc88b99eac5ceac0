// Files through POSIX, with every failure turned into the error facility's number.
#pragma once

#include <cstddef>
#include <string>

namespace kaldra::platform {

// Opens an existing file for reading. Fails with 53 (no such file), 76 (its directory does not
// exist), 75 (access refused, the name is a directory, a pipe or a socket, or any other reason),
// 67 (no handle).
int OpenForReading(const std::string& name);

// Creates or empties a file for writing. Fails with 76 (its directory does not exist),
// 75 (access refused, a directory, pipe or socket of the name), 70 (read-only file system),
// 67 (no handle, or any other reason, a full disk included).
int CreateForWriting(const std::string& name);

// Reads up to `capacity` bytes; 0 at the end. A failed read is 75.
std::size_t ReadBytes(int fd, char* buffer, std::size_t capacity, const std::string& name);

// Writes bytes, returning how many reached the file before a failure, which it then reports:
// 61 when the device is full, 57 for a character device, 75 for any other disk file.
// `written` tells the caller how much to drop from its buffer even when this throws.
void WriteBytes(int fd, const char* data, std::size_t size, std::size_t& written,
                const std::string& name);

// Forces written data to the disk (a no-op for devices that cannot be synced).
void SyncToDisk(int fd, const std::string& name);

// Closes a file; a write error that only shows now fails as WriteBytes would (the file is
// closed all the same).
void CloseFile(int fd, const std::string& name);

// Forces the names in a directory (files created, deleted or renamed there) to the disk.
void SyncDirectory(const std::string& directory);

// Deletes a file: 53 when there is none (or it cannot be deleted for a reason other than
// access), 75 when access is refused.
void DeleteFile(const std::string& name);

// Whether a file (of any kind) of the name exists.
bool Exists(const std::string& name);

// Renames without ever replacing an existing target. Returns false, changing nothing, when
// the source is missing or the target exists or the rename is refused.
bool RenameWithoutReplacing(const std::string& from, const std::string& to);

}  // namespace kaldra::platform
