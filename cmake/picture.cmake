# Generates the embedded picture text from the configured JPEG.
set(VENDRASIL_PICTURE "${PROJECT_SOURCE_DIR}/assets/picture.jpg" CACHE FILEPATH "JPEG file the program embeds")
