#pragma once
// Where the program keeps its files on a desktop: one folder named "fellmark" in each of the
// user's standard locations (data ~/.local/share/fellmark, cache ~/.cache/fellmark), as desktop
// programs do. Qt builds those paths from the application and organisation names, so the program
// names itself "fellmark" with no organisation.
//
// Builds before this one were named "Fellmark" by "Fellmark" and kept their data two levels down,
// in ~/.local/share/Fellmark/Fellmark. moveEarlierDataFolder() moves that folder over, once: only
// while the new folder does not exist, so data written by this build is never replaced. A failed
// move is logged with both paths and leaves the earlier folder untouched.
// The folders come from the environment (HOME, the XDG variables); a relative path there would
// follow the working folder from call to call, so makeEnvironmentPathsAbsolute() fixes each
// against the working folder once, at the start.
// Thread rule: main thread, before the application state is created; makeEnvironmentPathsAbsolute()
// while this is the only thread (it writes the environment).

#include <QString>

namespace DataFolder {

/// The program's name for Qt, and so the name of its folders.
inline constexpr char applicationName[] = "fellmark";

/// Names the application (and its display name "Fellmark") with no organisation.
void nameApplication();

/// The folder of earlier builds under the user's data folder `genericData`.
QString earlierFolder(const QString& genericData);
/// The program's data folder under `genericData`.
QString folder(const QString& genericData);

/// Makes HOME and the XDG folder variables (each entry of the lists) absolute against
/// `workingFolder`, logging each one changed.
void makeEnvironmentPathsAbsolute(const QString& workingFolder);

/// Moves earlierFolder(genericData) to folder(genericData) when only the first exists, then
/// removes the emptied "Fellmark" folder above it. True when it moved the folder.
bool moveEarlierDataFolder(const QString& genericData);

}  // namespace DataFolder
