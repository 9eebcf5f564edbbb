#pragma once
// Files still on their way. In a browser the page streams the game's files
// while it plays (the title's first, the rest in the order the first minutes
// need them) and lists each picture's size ahead: a picture not yet there
// is known by that size, draws nothing, and is asked for ahead of the rest.
// Elsewhere every file is there from the start.

#include <filesystem>
#include <string>

namespace engine {

// The size the page's list gives a picture of the game (there or still
// coming); false where there is no such list, or it lacks the picture.
bool listedPictureSize(const std::string& relative, int& width, int& height);

// Whether the file (under the asset root) is still on its way; asks the
// page for it next if so.
bool stillComing(const std::filesystem::path& file);

// Pictures that were to be drawn this frame but had not arrived: noted while
// drawing, and taken (the count set back to 0) once the frame is drawn, to
// show that something is loading.
void noteWaitingPicture();
int takeWaitingPictures();

}  // namespace engine
