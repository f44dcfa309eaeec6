// The OpenGL side of the 3D view: the context, the shaders, the box and square meshes, the
// instance lists of grid maps (kept while a grid does not change), the textures, and the
// read-back of the frame. Also joins the view to the canvas as its bottom layer.
#include "engine/spatial/View3D.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>
#include <vector>

#include "engine/canvas/Viewport.h"
#include "engine/core/Print.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/spatial/Camera3D.h"
#include "engine/spatial/GridMap.h"
#include "engine/spatial/MeshInstance3D.h"
#include "engine/spatial/World3D.h"

namespace mx {

namespace {

// Draws the 3D world into an offscreen framebuffer and hands it back as an image, which the canvas
// then shows as its bottom layer. The first use makes a context, compiles the shaders and uploads
// three unit meshes; a failure there is final. Each frame sorts what is visible into groups
// sharing mesh, texture and shading, and draws each group with one instanced call. Grid instance
// lists and uploaded textures are cached between frames and refreshed when their version changes.
// All of the GL work needs this view's context current, so rendering begins with that.
const char* VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
layout(location = 7) in vec4 i_color;
uniform mat4 u_view_proj;
uniform mat4 u_parent;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    mat4 m = u_parent * mat4(i_m0, i_m1, i_m2, i_m3);
    gl_Position = u_view_proj * m * vec4(a_pos, 1.0);
    v_normal = transpose(inverse(mat3(m))) * a_normal;
    v_uv = a_uv;
    v_color = i_color;
}
)";

// Light is ambient plus the light colour times the cosine between normal and light. The direction
// is negated because it points from the light into the scene. Ambient 0.3 plus a full 0.8 makes
// 1.1 on white, clamped to 1; alpha is not lit.
const char* FRAGMENT_SHADER = R"(#version 330 core
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform int u_textured;
uniform int u_unshaded;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
out vec4 frag;
void main() {
    vec4 c = v_color;
    if (u_textured == 1) c *= texture(u_tex, v_uv);
    vec3 light = vec3(1.0);
    if (u_unshaded == 0) light = u_ambient + u_light_color * max(dot(normalize(v_normal), -u_light_dir), 0.0);
    frag = vec4(min(c.rgb * light, vec3(1.0)), c.a);
}
)";

// The values index the arrays of vertex arrays, buffers and index counts, and MESH_KINDS is their
// length. A new kind goes before it and needs its geometry in build_meshes.
enum MeshKind { MESH_BOX = 0, MESH_PLANE = 1, MESH_SPHERE = 2, MESH_KINDS = 3 };

// Copied byte for byte into the instance buffer: four matrix columns, then the colour, 20 floats
// in all. The order has to match shader inputs 3 to 7 and the offsets set in build_meshes.
struct Instance {
    float m[16];
    float color[4];
};

// One draw call's worth of instances: everything in it shares the mesh, the texture and the
// shading.
struct Group {
    int mesh = MESH_BOX;
    Ref<ImageTexture> texture;
    bool unshaded = false;
    std::vector<Instance> instances;
};

// glm indexes by column first while Basis keeps rows, so the two indices trade places; the origin
// becomes the fourth column.
glm::mat4 to_glm(const Transform3D& t) {
    glm::mat4 m(1.0f);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) m[c][r] = float(t.basis.get(r, c));
    m[3][0] = float(t.origin.x);
    m[3][1] = float(t.origin.y);
    m[3][2] = float(t.origin.z);
    return m;
}

Instance make_instance(const Transform3D& t, const Color& c) {
    Instance in;
    glm::mat4 m = to_glm(t);
    std::memcpy(in.m, glm::value_ptr(m), sizeof in.m);
    in.color[0] = float(c.r);
    in.color[1] = float(c.g);
    in.color[2] = float(c.b);
    in.color[3] = float(c.a);
    return in;
}

// Finds the group with the same mesh, texture and shading, or appends one. The reference holds
// only until the next append, which may move the vector's storage, so callers use it at once.
Group& group_for(std::vector<Group>& groups, int mesh, const Ref<ImageTexture>& tex, bool unshaded) {
    for (Group& g : groups)
        if (g.mesh == mesh && g.texture == tex && g.unshaded == unshaded) return g;
    groups.push_back(Group{mesh, tex, unshaded, {}});
    return groups.back();
}

}  // namespace

// Owns the context and every GL object. tried records that set-up was attempted, ok that it
// finished; the rest is usable for drawing only once ok is true.
struct View3D::Impl {
    // Context.
    bool tried = false, ok = false;
    EGLDisplay egl_display = EGL_NO_DISPLAY;
    EGLContext egl_context = EGL_NO_CONTEXT;
    SDL_Window* sdl_window = nullptr;
    SDL_GLContext sdl_context = nullptr;
    // Objects.
    GLuint program = 0, vao[MESH_KINDS] = {}, mesh_vbo[MESH_KINDS] = {}, mesh_ibo[MESH_KINDS] = {}, instance_vbo = 0;
    int mesh_indices[MESH_KINDS] = {};
    GLuint fbo = 0, color_rb = 0, depth_rb = 0;
    int fb_w = 0, fb_h = 0;
    GLint u_view_proj = -1, u_parent = -1, u_tex = -1, u_textured = -1, u_unshaded = -1, u_light_dir = -1,
          u_light_color = -1, u_ambient = -1;
    // The groups built from one grid, with the grid's version at that time; a different version
    // calls for a new build.
    struct GridCache {
        uint64_t version = 0;
        std::vector<Group> groups;
    };
    // Keyed by instance id and not by address, which a later grid could be given again.
    std::unordered_map<ObjectID, GridCache> grids;
    // The weak owner lets the texture die while it is cached. It also shows when the address used
    // as key has passed to another texture.
    struct Tex {
        std::weak_ptr<ImageTexture> owner;
        GLuint id = 0;
        uint64_t version = 0;
    };
    std::unordered_map<const ImageTexture*, Tex> textures;
    // Kept between frames so that reading back the same size does not allocate again.
    std::vector<uint8_t> pixels;

    // Objects go first, while their context is current, and the context after them. Without a
    // finished init nothing is released here.
    ~Impl() {
        if (!ok) return;
        make_current();
        for (auto& [p, t] : textures) glDeleteTextures(1, &t.id);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &color_rb);
        glDeleteRenderbuffers(1, &depth_rb);
        glDeleteBuffers(MESH_KINDS, mesh_vbo);
        glDeleteBuffers(MESH_KINDS, mesh_ibo);
        glDeleteBuffers(1, &instance_vbo);
        glDeleteVertexArrays(MESH_KINDS, vao);
        glDeleteProgram(program);
        if (egl_context != EGL_NO_CONTEXT) {
            // EGL puts off destroying a context that is still current, so it is let go of first.
            eglMakeCurrent(egl_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(egl_display, egl_context);
            eglTerminate(egl_display);
        }
        if (sdl_context) SDL_GL_DeleteContext(sdl_context);
        if (sdl_window) {
            SDL_DestroyWindow(sdl_window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    // A non-null sdl_context decides which of the two kinds is in use. Another part of the program
    // may have made its own context current in between, so each public entry that issues GL calls
    // goes through here.
    void make_current() {
        if (sdl_context) SDL_GL_MakeCurrent(sdl_window, sdl_context);
        else eglMakeCurrent(egl_display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_context);
    }

    // A context of SDL2's when a window is open (the GPU's driver).
    bool context_sdl() {
        Renderer* r = Renderer::get_singleton();
        // SDL's video part is started last in this test, so nothing needs undoing when there is no
        // window renderer. From here on each failure has to pair it with a quit.
        if (!r || r->get_kind() != Renderer::WINDOW || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        // The window stays hidden at one pixel; it only gives the context something to belong to,
        // as drawing goes to the view's own framebuffer.
        sdl_window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (sdl_window) sdl_context = SDL_GL_CreateContext(sdl_window);
        // These attributes are global to SDL and would otherwise shape whatever GL window is
        // created next.
        SDL_GL_ResetAttributes();
        // Covers a failed window as well as a failed context, since sdl_context stays null in
        // both. Everything is undone so that the EGL path can follow.
        if (!sdl_context) {
            if (sdl_window) SDL_DestroyWindow(sdl_window);
            sdl_window = nullptr;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        return true;
    }

    // A context of EGL without a display: Mesa's surfaceless platform, else the first EGL
    // device, else the default display.
    bool context_egl() {
        // Asking with EGL_NO_DISPLAY lists the client extensions, which can be read before any
        // display exists.
        if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
            egl_display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (egl_display == EGL_NO_DISPLAY && epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_device")) {
            EGLDeviceEXT dev;
            EGLint n = 0;
            if (eglQueryDevicesEXT(1, &dev, &n) && n > 0)
                egl_display = eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, dev, nullptr);
        }
        if (egl_display == EGL_NO_DISPLAY) egl_display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        EGLint major = 0, minor = 0;
        if (egl_display == EGL_NO_DISPLAY || !eglInitialize(egl_display, &major, &minor)) return false;
        // EGL binds OpenGL ES by default, so desktop OpenGL has to be chosen before the context is
        // created.
        if (!eglBindAPI(EGL_OPENGL_API)) return false;
        const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        EGLConfig config = EGL_NO_CONFIG_KHR;
        // Without this extension a context needs a config. Just OpenGL support is asked for,
        // because colour and depth formats come from the framebuffer's own storage.
        if (!epoxy_has_egl_extension(egl_display, "EGL_KHR_no_config_context")) {
            const EGLint want[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
            EGLint n = 0;
            if (!eglChooseConfig(egl_display, want, &config, 1, &n) || n < 1) return false;
        }
        egl_context = eglCreateContext(egl_display, config, EGL_NO_CONTEXT, attrs);
        if (egl_context == EGL_NO_CONTEXT) return false;
        // No surface is attached, which suffices for drawing into a framebuffer object; a driver
        // that insists on one makes this return false.
        return eglMakeCurrent(egl_display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_context);
    }

    // Returns the shader's name, or 0 after printing the compiler's log; GL does not use 0 as a
    // shader name, so init can test for it.
    static GLuint compile(GLenum kind, const char* src) {
        GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        GLint done = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &done);
        if (!done) {
            char log[1024] = {0};
            glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
            print_error(String("3D view: a shader does not compile: ") + log);
            glDeleteShader(s);
            return 0;
        }
        return s;
    }

    bool init() {
        // Set before any step can fail, so a machine without OpenGL is told once and not on every
        // frame.
        tried = true;
        if (!context_sdl() && !context_egl()) {
            print_error("3D view: no OpenGL 3.3 context can be made; the 3D world is not drawn.");
            return false;
        }
        // epoxy gives ten times the major number plus the minor, so 3.3 reads as 33.
        if (epoxy_gl_version() < 33) {
            print_error("3D view: OpenGL 3.3 is needed; the 3D world is not drawn.");
            return false;
        }
        GLuint vs = compile(GL_VERTEX_SHADER, VERTEX_SHADER), fs = compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
        if (!vs || !fs) return false;
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        // Attached shaders are only marked for deletion and go when the program does.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            print_error("3D view: the shaders do not link; the 3D world is not drawn.");
            return false;
        }
        // Locations are fixed once the program is linked, so they are looked up one time. A name
        // that is not found gives -1, which glUniform calls ignore.
        u_view_proj = glGetUniformLocation(program, "u_view_proj");
        u_parent = glGetUniformLocation(program, "u_parent");
        u_tex = glGetUniformLocation(program, "u_tex");
        u_textured = glGetUniformLocation(program, "u_textured");
        u_unshaded = glGetUniformLocation(program, "u_unshaded");
        u_light_dir = glGetUniformLocation(program, "u_light_dir");
        u_light_color = glGetUniformLocation(program, "u_light_color");
        u_ambient = glGetUniformLocation(program, "u_ambient");
        glGenBuffers(1, &instance_vbo);
        glGenVertexArrays(MESH_KINDS, vao);
        glGenBuffers(MESH_KINDS, mesh_vbo);
        glGenBuffers(MESH_KINDS, mesh_ibo);
        // Needs all the names generated above, the instance buffer included, since the vertex
        // arrays record it.
        build_meshes();
        ok = true;
        return true;
    }

    // Unit box (-0.5 .. 0.5), unit square (y = 0, facing up) and the sphere inside the unit
    // box: position, normal, uv.
    void build_meshes() {
        // n points outwards and u x v equals n, so the corners run counter-clockwise seen from
        // outside. Back-face culling depends on that.
        struct Face {
            Vector3 n, u, v;
        };
        const Face faces[6] = {
            {Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(0, 1, 0)}, {Vector3(-1, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0)},
            {Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, -1)}, {Vector3(0, -1, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)},
            {Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 1, 0)},  {Vector3(0, 0, -1), Vector3(-1, 0, 0), Vector3(0, 1, 0)},
        };
        // Texture v runs downwards: 1 at the lower corners and 0 at the upper ones, matching
        // images whose first row is the top.
        const float corner_uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        const float corner_sign[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int mesh = 0; mesh < MESH_KINDS; ++mesh) {
            std::vector<float> verts;
            std::vector<uint32_t> idx;
            if (mesh == MESH_SPHERE) sphere_mesh(verts, idx);
            // Six faces for the box, one for the square and none for the sphere, whose vertices
            // are already in place.
            for (int f = 0; f < (mesh == MESH_BOX ? 6 : mesh == MESH_PLANE ? 1 : 0); ++f) {
                // Index 2 is the face looking up +Y, the one the square uses.
                const Face& face = faces[mesh == MESH_BOX ? f : 2];
                Vector3 centre = mesh == MESH_BOX ? face.n * 0.5 : Vector3();
                uint32_t base = uint32_t(verts.size() / 8);
                for (int c = 0; c < 4; ++c) {
                    // For the box's top face, corner 0 is (0, 0.5, 0) minus half of u and half of
                    // v: (-0.5, 0.5, 0.5). Faces do not share corners, so each keeps a flat
                    // normal.
                    Vector3 p = centre + face.u * (0.5 * corner_sign[c][0]) + face.v * (0.5 * corner_sign[c][1]);
                    float v[8] = {float(p.x), float(p.y), float(p.z), float(face.n.x), float(face.n.y), float(face.n.z),
                                  corner_uv[c][0], corner_uv[c][1]};
                    verts.insert(verts.end(), v, v + 8);
                }
                const uint32_t tri[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
                idx.insert(idx.end(), tri, tri + 6);
            }
            mesh_indices[mesh] = int(idx.size());
            // Bound before the buffers, because the vertex array records the index buffer and the
            // attribute set-up that follow.
            glBindVertexArray(vao[mesh]);
            glBindBuffer(GL_ARRAY_BUFFER, mesh_vbo[mesh]);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh_ibo[mesh]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
            const GLsizei stride = 8 * sizeof(float);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
            // Each attribute pointer remembers the array buffer bound when it is set. From here on
            // inputs 3 to 7 read the instance buffer, so drawing only has to refill that buffer.
            glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
            for (int i = 0; i < 5; ++i) {
                glEnableVertexAttribArray(GLuint(3 + i));
                glVertexAttribPointer(GLuint(3 + i), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      reinterpret_cast<void*>(size_t(i) * 4 * sizeof(float)));
                // A divisor of 1 moves these inputs on once per instance and not once per vertex.
                glVertexAttribDivisor(GLuint(3 + i), 1);
            }
        }
        // Unbound so that a later index buffer binding does not slip into the last mesh's vertex
        // array.
        glBindVertexArray(0);
    }

    // A grid of 13 rows by 21 columns. The last column repeats the first in place but with u = 1
    // instead of 0; shared vertices would squeeze the whole texture backwards into the last strip.
    static void sphere_mesh(std::vector<float>& verts, std::vector<uint32_t>& idx) {
        const int rings = 12, segments = 20;
        for (int r = 0; r <= rings; ++r) {
            double lat = MX_PI * double(r) / rings;  // 0 at the top
            for (int sg = 0; sg <= segments; ++sg) {
                double lon = 2 * MX_PI * double(sg) / segments;
                // The minus on z makes longitude run to the right seen from outside, which keeps
                // the triangles counter-clockwise. The same vector serves as normal and, halved,
                // as position.
                Vector3 n(std::sin(lat) * std::cos(lon), std::cos(lat), -std::sin(lat) * std::sin(lon));
                float v[8] = {float(n.x * 0.5), float(n.y * 0.5), float(n.z * 0.5), float(n.x), float(n.y), float(n.z),
                              float(sg) / segments, float(r) / rings};
                verts.insert(verts.end(), v, v + 8);
            }
        }
        for (int r = 0; r < rings; ++r)
            for (int sg = 0; sg < segments; ++sg) {
                // b lies straight below a, one row of 21 further: ring 1, segment 2 gives a = 23
                // and b = 44.
                uint32_t a = uint32_t(r * (segments + 1) + sg), b = a + uint32_t(segments + 1);
                const uint32_t tri[6] = {a, b, a + 1, a + 1, b, b + 1};
                idx.insert(idx.end(), tri, tri + 6);
            }
    }

    void ensure_framebuffer(int w, int h) {
        // Storage is replaced only when the size changes. The old contents are lost then, which
        // does not matter because each render clears first.
        if (fbo && fb_w == w && fb_h == h) return;
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenRenderbuffers(1, &color_rb);
            glGenRenderbuffers(1, &depth_rb);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, color_rb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_rb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_rb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_rb);
        fb_w = w;
        fb_h = h;
    }

    // Gives the GL texture for an image texture, uploading it when it is new or changed. Returns 0
    // when there is no image, and the caller then draws plain colour.
    GLuint texture_id(const Ref<ImageTexture>& tex) {
        const Image* img = tex->get_image_ptr();
        if (!img || img->is_empty()) return 0;
        // Creates an entry with id 0 on first sight, which the tests below take as not yet
        // uploaded.
        Tex& t = textures[tex.get()];
        // The version catches changed pixels; the owner test catches a dead texture whose address
        // has been reused.
        if (t.id && t.version == tex->get_version() && !t.owner.expired()) return t.id;
        if (!t.id) glGenTextures(1, &t.id);
        t.owner = tex;
        t.version = tex->get_version();
        glBindTexture(GL_TEXTURE_2D, t.id);
        Ref<Image> copy;
        const Image* src = img;
        if (img->get_format() != Image::FORMAT_RGBA8) {
            // Converted in a duplicate, so the texture's own image keeps its format.
            copy = img->duplicate_image();
            copy->convert(Image::FORMAT_RGBA8);
            src = copy.get();
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, src->get_width(), src->get_height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     src->ptr());
        GLint filter = (tex->get_flags() & Texture::FLAG_FILTER) ? GL_LINEAR : GL_NEAREST;
        // GL's default minifying filter expects mipmaps, and none are made here; left as it is,
        // the texture would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        return t.id;
    }

    // Frees the GL textures whose owners are gone. It deletes GL names, so it has to run with the
    // context current.
    void drop_dead_textures() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The instances of a grid map in its own space; cells shut in on all six sides by full
    // opaque boxes cannot be seen and are left out.
    static void build_grid(const GridMap* g, std::vector<Group>& groups) {
        // Cleared before the library is checked, so a grid that lost its library draws nothing
        // instead of its old cells.
        groups.clear();
        Ref<MeshLibrary> lib = g->get_mesh_library();
        if (!lib) return;
        Vector3 cs = g->get_cell_size();
        // True when the cell hides what is behind it: a box filling the whole cell, with a zero
        // size counting as full, and an opaque colour. Empty cells and unknown items do not hide
        // anything.
        auto full_box = [&](int x, int y, int z) {
            int item = g->get_cell_item(x, y, z);
            const MeshLibrary::Item* it = item >= 0 ? lib->get_item(item) : nullptr;
            return it && it->mesh == "box" && (it->size == Vector3() || it->size == cs) && it->color.a >= 1;
        };
        for (const auto& [k, item] : g->get_cells()) {
            const MeshLibrary::Item* it = lib->get_item(item);
            if (!it) continue;
            int x, y, z;
            GridMap::unkey(k, x, y, z);
            // In a solid block of 3 x 3 x 3 full boxes only the middle one has all six neighbours,
            // so 26 of 27 are kept.
            if (full_box(x + 1, y, z) && full_box(x - 1, y, z) && full_box(x, y + 1, z) && full_box(x, y - 1, z) &&
                full_box(x, y, z + 1) && full_box(x, y, z - 1))
                continue;
            AABB3 box;
            if (!g->get_item_box(x, y, z, item, box)) continue;
            Vector3 size = box.size;
            Vector3 at = box.center();
            int mesh = it->mesh == "plane" ? MESH_PLANE : MESH_BOX;
            // The square has no height, so this changes no vertex. A zero here would make the
            // matrix singular, and the vertex shader inverts it for the normals.
            if (mesh == MESH_PLANE) size.y = 1;
            // Sort-free and stable: the cells' order does not change what is drawn.
            Transform3D t(Basis::from_scale(size), at);
            group_for(groups, mesh, it->texture, false).instances.push_back(make_instance(t, it->color));
        }
    }

    // Draws each group with one call. The parent matrix is applied on top of every instance, so a
    // grid that moves needs a new matrix but no new instance list.
    void draw_groups(const std::vector<Group>& groups, const glm::mat4& parent, Stats& st) {
        glUniformMatrix4fv(u_parent, 1, GL_FALSE, glm::value_ptr(parent));
        for (const Group& g : groups) {
            if (g.instances.empty()) continue;
            // An image that is missing or empty gives 0, and the group falls back to its plain
            // colour.
            GLuint tex = g.texture ? texture_id(g.texture) : 0;
            glUniform1i(u_textured, tex ? 1 : 0);
            glUniform1i(u_unshaded, g.unshaded ? 1 : 0);
            if (tex) {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, tex);
            }
            glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
            // Allocating the store anew for each group lets the driver keep the previous data for
            // draws still under way, instead of waiting for them.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.instances.size() * sizeof(Instance)), g.instances.data(),
                         GL_STREAM_DRAW);
            glBindVertexArray(vao[g.mesh]);
            glDrawElementsInstanced(GL_TRIANGLES, mesh_indices[g.mesh], GL_UNSIGNED_INT, nullptr,
                                    GLsizei(g.instances.size()));
            st.draw_calls++;
            st.instances += int(g.instances.size());
        }
    }
};

View3D& View3D::get() {
    // Never destroyed: the context lives as long as the process.
    static View3D* v = new View3D();
    return *v;
}

View3D::View3D() : impl_(std::make_unique<Impl>()) {}
View3D::~View3D() = default;

// Makes the context on the first call and afterwards just reports how that went.
bool View3D::is_available() {
    if (!impl_->tried) impl_->init();
    return impl_->ok;
}

String View3D::get_renderer_name() {
    if (!is_available()) return String();
    impl_->make_current();
    const GLubyte* s = glGetString(GL_RENDERER);
    return s ? String(reinterpret_cast<const char*>(s)) : String();
}

Ref<Image> View3D::render(int w, int h) { return render(World3D::get(), w, h); }

Ref<Image> View3D::render(World3D& world, int w, int h) {
    // Reset before any early return, so a call that draws nothing leaves zero counts and not those
    // of the last frame.
    stats_ = Stats();
    if (w <= 0 || h <= 0 || !is_available()) return nullptr;
    Impl& d = *impl_;
    d.make_current();
    d.drop_dead_textures();
    d.ensure_framebuffer(w, h);
    const World3D::Environment& env = world.environment();
    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    glViewport(0, 0, w, h);
    glClearColor(float(env.background.r), float(env.background.g), float(env.background.b), 1.0f);
    // The framebuffer survives between frames, so both colour and depth have to be wiped. Without
    // a camera this background is the whole picture.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Camera3D* cam = world.get_current_camera();
    if (cam && cam->is_inside_tree()) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Only faces that wind counter-clockwise towards the camera are drawn, so an unrotated
        // plane is seen from above and not from below.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(d.program);
        float proj[16];
        cam->get_projection(real_t(w) / real_t(h), proj);
        // Reads right to left: the inverse camera transform takes the world into the camera's
        // space, then the projection takes it to clip space.
        glm::mat4 view_proj = glm::make_mat4(proj) * to_glm(cam->get_camera_transform().affine_inverse());
        glUniformMatrix4fv(d.u_view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
        glUniform1i(d.u_tex, 0);
        // The shader uses the dot product as a cosine, so the direction needs unit length.
        Vector3 ld = env.light_direction.normalized();
        glUniform3f(d.u_light_dir, float(ld.x), float(ld.y), float(ld.z));
        glUniform3f(d.u_light_color, float(env.light_color.r), float(env.light_color.g), float(env.light_color.b));
        glUniform3f(d.u_ambient, float(env.ambient.r), float(env.ambient.g), float(env.ambient.b));
        // Grid maps: their instance lists stay while they do not change.
        std::vector<ObjectID> seen;
        for (GridMap* g : world.get_grids()) {
            if (!g->is_visible_in_tree()) continue;
            Impl::GridCache& c = d.grids[g->get_instance_id()];
            // The grid's own transform is passed at draw time and is no part of the cached list,
            // so just a changed version leads to a new build.
            if (c.version != g->get_version()) {
                Impl::build_grid(g, c.groups);
                c.version = g->get_version();
            }
            seen.push_back(g->get_instance_id());
            d.draw_groups(c.groups, to_glm(g->get_global_transform()), stats_);
        }
        // Lists of grids not drawn this frame are dropped, both removed and hidden ones; a hidden
        // grid is built again when it is shown.
        for (auto it = d.grids.begin(); it != d.grids.end();)
            it = std::find(seen.begin(), seen.end(), it->first) == seen.end() ? d.grids.erase(it) : std::next(it);
        std::vector<Group> groups;
        for (MeshInstance3D* m : world.get_meshes()) {
            if (!m->is_visible_in_tree()) continue;
            int mesh = m->get_mesh() == "plane" ? MESH_PLANE : m->get_mesh() == "sphere" ? MESH_SPHERE : MESH_BOX;
            Vector3 size = m->get_size();
            if (mesh == MESH_PLANE) size.y = 1;
            // The size scales the unit mesh first and the node's transform follows, so the scaling
            // runs along the node's own axes.
            Transform3D t = m->get_global_transform() * Transform3D(Basis::from_scale(size), Vector3());
            group_for(groups, mesh, m->get_texture(), m->is_unshaded()).instances.push_back(make_instance(t, m->get_color()));
        }
        // These instances are already in world space, hence the identity as parent.
        d.draw_groups(groups, glm::mat4(1.0f), stats_);
        glBindVertexArray(0);
        glUseProgram(0);
    }
    // Widened to size_t before multiplying, so a large frame does not overflow int.
    d.pixels.resize(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, d.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    auto img = Image::create_image(w, h, Image::FORMAT_RGBA8);
    uint8_t* dst = img->ptrw();
    const size_t row = size_t(w) * 4;
    // GL gives the bottom row first and the image wants the top one: with h = 3, row 0 is taken
    // from row 2.
    for (int y = 0; y < h; ++y) std::memcpy(dst + size_t(y) * row, d.pixels.data() + size_t(h - 1 - y) * row, row);
    // Blending also changes the stored alpha: 0.5 drawn over 1 leaves 0.75. It is set to full so
    // that the finished layer is opaque.
    for (size_t i = 3; i < size_t(w) * size_t(h) * 4; i += 4) dst[i] = 255;
    return img;
}

namespace {

// The canvas's bottom layer: the 3D view at the drawing size, while a camera is current.
void draw_world(Node* root, Renderer* renderer, Vector2 size) {
    World3D& world = World3D::for_node(root);
    Camera3D* cam = world.get_current_camera();
    if (!cam || !cam->is_inside_tree() || !renderer) return;
    // Only the root that holds the camera draws the world; another root sharing the world gets no
    // copy of it.
    if (root && root != cam && !root->is_a_parent_of(cam)) return;
    int w = int(size.x), h = int(size.y);
    Ref<Image> img = View3D::get().render(world, w, h);
    if (!img) return;
    static Ref<ImageTexture>& frame = *new Ref<ImageTexture>();  // outlives the renderers
    // One texture is kept and refilled every frame instead of making a new one.
    if (!frame) frame = ImageTexture::from_image(img, 0);
    else frame->set_data(img);
    CanvasVertex v[4];
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        // Uses the truncated sizes the image was rendered at, so a drawing width of 640.7 gives a
        // 640 wide picture on a 640 wide quad, without stretching.
        v[i].x = corners[i][0] * float(w);
        v[i].y = corners[i][1] * float(h);
        v[i].u = corners[i][0];
        v[i].v = corners[i][1];
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    renderer->draw_triangles(frame.get(), v, 4, idx, 6);
}

// The initialiser runs when the program's static objects are set up, which hooks the 3D layer into
// the viewport with no call from elsewhere.
const bool installed = [] {
    Viewport::set_world_draw(&draw_world);
    return true;
}();

}  // namespace

}  // namespace mx
