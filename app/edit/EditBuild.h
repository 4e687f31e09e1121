#pragma once
// quillmere-edit: the player's start-up, window and keys, with a transport on top.
int runEditBuild(int argc, char** argv);
