# The release files of one version in $(DIST_DIR), each made again only when what it is made
# from changed. Run by `make dist` after the builds it needs (the native one, the Windows one
# and, with DIST_WEB=1, the web site), from the repository root, with VERSION set.
ifeq ($(VERSION),)
$(error VERSION is not set: run make dist)
endif

BUILD_DIR ?= build
DIST_DIR ?= out/dist
DIST_SIZE ?= 640x360
DIST_FILM_RANGE ?=
DIST_CLUSTER ?=
DIST_WEB ?= 0
WINDOWS_ZIP ?= out/ember_vale-windows.zip
WEB_DIR ?= out/web
# The film's frame at this second, its middle square inside the letterbox bars, is the
# package's icon: the hall lit down its length.
ICON_AT ?= 20
ICON_SIZE ?= 256

ARCH := $(shell dpkg --print-architecture)
# What the files are made from and with, kept per release folder (the tests make their own).
WORK := $(BUILD_DIR)/dist-work/$(subst /,_,$(abspath $(DIST_DIR)))
DEB := $(DIST_DIR)/ember-vale_$(VERSION)_$(ARCH).deb
WINDOWS := $(DIST_DIR)/ember_vale-$(VERSION)-windows.zip
WEB := $(DIST_DIR)/ember_vale-$(VERSION)-web.zip
FILM := $(DIST_DIR)/ember_vale-$(VERSION).mp4
SHEET := $(DIST_DIR)/contact-sheet.png
README := $(DIST_DIR)/README.txt
SUMS := $(DIST_DIR)/SHA256SUMS
ARTEFACTS := $(DEB) $(WINDOWS) $(if $(filter 1,$(DIST_WEB)),$(WEB)) $(FILM) $(SHEET) $(README)

PROGRAMS := $(addprefix $(BUILD_DIR)/,ember_vale ember_vale_capture ember_vale_studio)
ASSETS := $(shell find assets -type f)
CAPTURE := $(BUILD_DIR)/ember_vale_capture

.PHONY: all FORCE
all: $(SUMS)
	@# Files of other versions (or of a web zip no longer made) are not part of this set.
	@find $(DIST_DIR) -maxdepth 1 -type f $(foreach f,$(ARTEFACTS) $(SUMS),! -name '$(notdir $(f))') \
		-print -delete | sed 's/^/removed /'
	@ls -l $(ARTEFACTS) $(SUMS)

# A file that holds the options an artefact is made with, rewritten only when they change.
define options_stamp
	@mkdir -p $(@D)
	@printf '%s\n' $(1) | cmp -s - $@ || printf '%s\n' $(1) > $@
endef

$(WORK)/film.options: FORCE
	$(call options_stamp,'$(DIST_SIZE)' '$(DIST_FILM_RANGE)')
# The README names the files, and so the version.
$(WORK)/readme.options: FORCE
	$(call options_stamp,'$(VERSION)' '$(DIST_SIZE)' '$(DIST_FILM_RANGE)' '$(DIST_WEB)' '$(ARCH)')

# The film of this version is made once: a build that changes nothing the film shows (a
# new version always comes with a new name) reuses it. Rendered by one capture here, or
# on a Slurm cluster through DIST_CLUSTER (the same film, frame for frame).
$(FILM): $(WORK)/film.options
	@mkdir -p $(@D)
ifeq ($(strip $(DIST_CLUSTER)),)
	$(CAPTURE) --size $(DIST_SIZE) --fps 30 $(DIST_FILM_RANGE) --out $@
else
	./scripts/capture-cluster.sh $(DIST_CLUSTER) --size $(DIST_SIZE) --fps 30 $(DIST_FILM_RANGE) \
		--build $(BUILD_DIR) --wait --out $(abspath $@)
endif

# The contact sheet belongs to its film: made with it, at its size.
$(SHEET): $(FILM)
	rm -rf $(WORK)/moments
	./scripts/contact-sheet.sh $(BUILD_DIR) $(DIST_SIZE) $(WORK)/moments $@

$(WORK)/icon.png: $(CAPTURE) $(ASSETS)
	rm -rf $(WORK)/icon-frame
	$(CAPTURE) --size 640x360 --at $(ICON_AT) --out $(WORK)/icon-frame > /dev/null
	ffmpeg -v error -y -i $(WORK)/icon-frame/$(ICON_AT).000.png \
		-vf 'crop=ih*4/5:ih*4/5,scale=$(ICON_SIZE):$(ICON_SIZE):flags=lanczos' $@

$(DEB): $(PROGRAMS) $(ASSETS) $(WORK)/icon.png $(wildcard packaging/deb/*) scripts/build-deb.sh
	./scripts/build-deb.sh $(BUILD_DIR) $(VERSION) $(WORK)/icon.png $@

$(WINDOWS): $(WINDOWS_ZIP)
	@mkdir -p $(@D)
	cp $< $@

# The web site as it stands in $(WEB_DIR) after make web, packed with its files at the top.
$(WEB): $(shell find $(WEB_DIR) -type f 2>/dev/null)
	@test -f $(WEB_DIR)/index.html || { echo "no $(WEB_DIR)/index.html: run make web" >&2; exit 1; }
	@mkdir -p $(@D)
	rm -f $@.partial
	cd $(WEB_DIR) && cmake -E tar cf $(abspath $@).partial --format=zip -- *
	mv $@.partial $@

# The renderer of this machine, as the tests see it (a private X server, Mesa).
RENDERERS = xvfb-run -a glxinfo -B 2>/dev/null | sed -n \
	-e 's/^OpenGL renderer string: \(.*\)/\1/p' -e 's/^OpenGL core profile version string: \(.*\)/OpenGL \1/p' | \
	awk 'NR > 1 { printf ", " } { printf "%s", $$0 }'
$(README): packaging/dist/README.txt.in $(WORK)/readme.options
	@mkdir -p $(@D)
	mesa="$$($(RENDERERS))"; \
	renderers="  - Linux: Mesa's $${mesa:-llvmpipe},\n    under Xvfb (the package, installed);"; \
	renderers="$$renderers\n  - Windows: the same llvmpipe under Wine (the zip's program)"; \
	$(if $(filter 1,$(DIST_WEB)),renderers="$$renderers;\n  - the browser: headless Chromium's WebGL 2 on SwiftShader";) \
	renderers="$$renderers.\nNo hardware driver has been tried."; \
	film="$(DIST_SIZE), 30 frames per second$(if $(strip $(DIST_FILM_RANGE)), (the part $(DIST_FILM_RANGE)),)"; \
	sed -e 's/@VERSION@/$(VERSION)/g' -e 's/@ARCH@/$(ARCH)/g' -e "s/@FILM@/$$film/" \
		-e '$(if $(filter 1,$(DIST_WEB)),s/^@WEB@//,/^@WEB@/d)' $< | \
		awk -v r="$$renderers" '{ if ($$0 == "@RENDERERS@") { gsub(/\\n/, "\n", r); print r } else print }' > $@

$(SUMS): $(ARTEFACTS)
	cd $(DIST_DIR) && sha256sum $(notdir $(ARTEFACTS)) > $(notdir $@).partial && mv $(notdir $@).partial $(notdir $@)
