# `cpack -G DEB` in a build folder makes the Debian package. Its dependencies
# are worked out from the shared libraries the executable links, so
# `apt-get install ./orvanta_*.deb` brings everything the program needs.
set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VERSION ${ORVANTA_RELEASE})
set(CPACK_PACKAGE_VENDOR "The Orvanta team")
set(CPACK_PACKAGE_CONTACT "${ORVANTA_MAIL_ADDRESS}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Skin editor for a game's 256 x 256 character skins")
set(CPACK_PACKAGE_DESCRIPTION
    "Creates, opens and saves the 256 x 256 BMP skins that texture a 3-D game's player character, in the game's layout of eight body-part regions: region import and export, the Cindermark template outfit, colour effects and a workshop for colours and overlays.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${ORVANTA_HOMEPAGE_ADDRESS}")
# The libraries come from the links; a font the windows can use does not.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# Help's Homepage and e-mail entries open through xdg-open; without it they
# do nothing, and the rest of the program works.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
