# Link interception, countdown and play-list file rules of the main window.
zeph_library(shell_links SOURCES play_links.cpp playlist_file.cpp
  DEPS platform_base platform_web platform_xml)
